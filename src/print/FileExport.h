#pragma once
// Saving pages as files from a procedure: PDF as one file, PNG and WMF as a file per page with
// the progress window "Průběh..." ("Export do " the file, "Stránka n z " the count). A
// failure is shown as a message; files written before it stay, the failed one is not left
// half-written.

#include "print/Pages.h"

#include <QString>
#include <vector>

namespace tvx::print {

enum class FileKind { Pdf, Png, Wmf };

// The kind a file name asks for by its extension; nullopt for another extension.
std::optional<FileKind> kindOfFile(const QString& file);

// Writes `only` (0-based; empty = all) of `pages` to `file` (a file per page: file_n.ext, n
// the page number). PNG pages have `dpi` dots per inch. True when every file was written.
bool exportPages(const PageSet& pages, const QString& file, FileKind kind,
                 const std::vector<int>& only = {}, double dpi = 150);

// "Uložit jako": the save dialog in the user's documents folder proposing `document` + ".pdf"
// ("Faktura_2600012.pdf"), PDF offered first, then PNG and WMF (a file per page); a name
// without one of their extensions is saved as PDF. The file written (the first of a
// file-per-page export), nullopt when the dialog was cancelled or the writing failed (which
// is shown).
std::optional<QString> savePagesAs(const PageSet& pages, const QString& document,
                                   const std::vector<int>& only = {});

// The name a saved print proposes: `document` without the characters a file name cannot
// hold, or "Tisk" when nothing is left.
QString proposedFileName(const QString& document);

} // namespace tvx::print
