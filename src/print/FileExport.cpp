/*
 * Writes a set of pages to the file or files the user picked. kindOfFile reads the kind from the
 * extension. exportPages writes it: PDF in one call to writePdf, PNG and WMF one page at a time
 * under the progress window. savePagesAs joins the save dialog, the kind and the export, and gives
 * back the name of the file written.
 */
#include "print/FileExport.h"

#include "print/PageExport.h"
#include "print/WmfWriter.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"

#include <QSaveFile>

namespace tvx::print {

using namespace tvx::win;

namespace {

enum ExportControl { FileControl = 1, PageControl = 2, BarControl = 3 };
constexpr int EvNextPage = EvUser + 1;

// Writes through a QSaveFile, so the target is replaced only when commit succeeds; on any failure
// the uncommitted temporary is dropped and the message names the file.
QString writeWmf(const PageSet& pages, int index, const QString& file)
{
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(wmfPage(pages, index)) >= 0 && out.commit())
        return {};
    return QStringLiteral("Soubor %1 nelze zapsat.|%2").arg(file, out.errorString());
}

QString pageText(int page, int count)
{
    return QStringLiteral("Stránka ") + QString::number(page) + QStringLiteral(" z ") +
           QString::number(count);
}

} // namespace

// The comparison is made on the lowercased name, so "Zprava.PDF" counts as PDF as well.
std::optional<FileKind> kindOfFile(const QString& file)
{
    const QString f = file.toLower();
    if (f.endsWith(u".pdf"))
        return FileKind::Pdf;
    if (f.endsWith(u".png"))
        return FileKind::Png;
    if (f.endsWith(u".wmf"))
        return FileKind::Wmf;
    return std::nullopt;
}

bool exportPages(const PageSet& pages, const QString& file, FileKind kind,
                 const std::vector<int>& only, double dpi)
{
    // An empty `only` stands for every page; a PDF is written without the progress window and
    // reports its failure here itself.
    const std::vector<int> list = only.empty() ? allPages(pages) : only;
    if (kind == FileKind::Pdf) {
        const QString why = writePdf(pages, file, list);
        if (!why.isEmpty())
            message(why, QStringLiteral("Uložit jako"), QStringLiteral("STOP.ICO"));
        return why.isEmpty();
    }
    const QString extension = kind == FileKind::Png ? QStringLiteral("png") : QStringLiteral("wmf");
    const int count = int(list.size());
    WindowDesc desc(WindowKind::Dialog, QStringLiteral("Průběh..."));
    desc.staticText(FileControl, QStringLiteral("Export do ") + file);
    desc.staticText(PageControl, QStringLiteral("Stránka 0 z ") + QString::number(count));
    desc.progress(BarControl);
    Window progress(desc);
    progress.open();
    int done = 0;
    QString why;
    // Each page is written on its own EvNextPage event, posted after the previous page (or on
    // EvOpenWindow for the first), so the window's other events are handled between pages. With no
    // pages to write (count 0) the loop never runs, there is no division, and the result is true.
    // If next() ends early, done stays short of count and the result is false.
    while (why.isEmpty() && done < count && progress.next()) {
        if (progress.event() == EvCloseWindow)
            progress.cycle(); // the export runs to its end: half a set of pages is no use
        if (progress.event() != EvOpenWindow && progress.event() != EvNextPage)
            continue;
        if (progress.event() == EvNextPage) {
            const int index = list[size_t(done)];
            // Files are numbered by page position in the report, not by place in the list: only
            // {4} for "zprava.png" writes "zprava_5.png".
            const QString name = pageFileName(file, index + 1, extension);
            why = kind == FileKind::Png ? writePng(pages, index, name, dpi)
                                        : writeWmf(pages, index, name);
            ++done;
            progress.setText(FileControl, QStringLiteral("Export do ") + name);
            progress.setText(PageControl, pageText(done, count));
            // Whole percent after each page: 3 pages give 33, 66, 100.
            progress.setProp(BarControl, Prop::Progress, QString::number(done * 100 / count));
        }
        if (why.isEmpty() && done < count)
            progress.post(EvNextPage);
    }
    progress.close();
    if (!why.isEmpty())
        message(why, QStringLiteral("Uložit jako"), QStringLiteral("STOP.ICO"));
    return why.isEmpty() && done == count;
}

QString proposedFileName(const QString& document)
{
    QString name;
    for (const QChar c : document.trimmed())
        name += QStringLiteral("/\\:*?\"<>|").contains(c) || c.isSpace() ? u'_' : c;
    return name.isEmpty() ? QStringLiteral("Tisk") : name;
}

std::optional<QString> savePagesAs(const PageSet& pages, const QString& document,
                                   const std::vector<int>& only)
{
    const auto file =
        chooseFile(DialogKind::FileSave, QStringLiteral("Uložit jako"),
                   inDocuments(proposedFileName(document) + QStringLiteral(".pdf")),
                   QStringLiteral("Dokument PDF|*.pdf|Obrázky PNG (soubor na stránku)|*.png|"
                                  "Soubory WMF (soubor na stránku)|*.wmf"));
    if (!file || file->trimmed().isEmpty())
        return std::nullopt;
    QString name = file->trimmed();
    auto kind = kindOfFile(name);
    // A name without a known extension gets ".pdf" added to it: "zprava.txt" is saved as
    // "zprava.txt.pdf".
    if (!kind) {
        name += QStringLiteral(".pdf");
        kind = FileKind::Pdf;
    }
    if (!exportPages(pages, name, *kind, only))
        return std::nullopt;
    if (*kind == FileKind::Pdf)
        return name;
    // For a file-per-page export the name returned is that of the first page in the list, computed
    // the same way exportPages named it.
    const std::vector<int> list = only.empty() ? allPages(pages) : only;
    return pageFileName(name, list.front() + 1,
                        *kind == FileKind::Png ? QStringLiteral("png") : QStringLiteral("wmf"));
}

} // namespace tvx::print
