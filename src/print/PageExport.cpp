/*
 * Renders pages to files: writePdf puts all the listed pages into one document, writePng writes
 * one page as an image, and pageFileName names each file of a file-per-page export.
 */
#include "print/PageExport.h"

#include "print/PagePainter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tvx::print {

namespace {

// The same resolution is set on the writer and passed to drawPage, so the page drawing and the PDF
// device agree on dots per millimetre.
constexpr int kPdfDpi = 1200;

QString failed(const QString& file, const QString& why)
{
    return QStringLiteral("Soubor %1 nelze zapsat.|%2").arg(file, why);
}

} // namespace

QString writePdf(const PageSet& pages, const QString& file, const std::vector<int>& only)
{
    std::vector<int> list = only;
    if (list.empty())
        for (int i = 0; i < pages.count(); ++i)
            list.push_back(i);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return failed(file, out.errorString());
    {
        QPdfWriter pdf(&out);
        pdf.setResolution(kPdfDpi);
        pdf.setPageSize(QPageSize(pages.size, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("TARVENIX"));
        QPainter p;
        if (!p.begin(&pdf))
            return failed(file, QStringLiteral("Nelze začít kreslit do PDF."));
        bool first = true;
        for (int index : list) {
            // The writer begins with one page already open, so a new page is added only before the
            // second and later pages.
            if (!first)
                pdf.newPage();
            first = false;
            drawPage(p, pages, index, kPdfDpi);
        }
        p.end();
    }
    if (!out.commit())
        return failed(file, out.errorString());
    return {};
}

QString writePng(const PageSet& pages, int index, const QString& file, double dpi)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return failed(file, out.errorString());
    QImageWriter writer(&out, "png");
    if (!writer.write(pageImage(pages, index, dpi)))
        return failed(file, writer.errorString());
    if (!out.commit())
        return failed(file, out.errorString());
    return {};
}

QString pageFileName(const QString& chosen, int number, const QString& extension)
{
    QString base = chosen;
    const QString dotted = u'.' + extension;
    // The extension is stripped without regard to case: ("Zprava.PNG", 3, "png") gives
    // "Zprava_3.png"; a name without it, "zprava", gives "zprava_3.png".
    if (base.endsWith(dotted, Qt::CaseInsensitive))
        base.chop(dotted.size());
    return base + u'_' + QString::number(number) + dotted;
}

} // namespace tvx::print
