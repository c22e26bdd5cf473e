/*
 * Builds one page as a placeable metafile in memory. A Writer turns each page item into records
 * appended to Body_ and tracks the largest record, then puts the two headers in front, since they
 * need the body's final size. Rec assembles one record and patches in its word count last. Font,
 * pen and brush are written only when they change, and replace() keeps the reader's object table
 * at three entries.
 */
#include "print/WmfWriter.h"

#include "runtime/values/Cp1250.h"

#include <QtEndian>
#include <cmath>

namespace tvx::print {

namespace {

// Twenty units per millimetre gives 25.4 × 20 = 508 units per inch.
constexpr double kUnitsPerMm = 20;
constexpr quint16 kUnitsPerInch = 508;

// Record functions of the format.
enum Function : quint16 {
    EofRecord = 0x0000,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    StretchDib = 0x0F43,
};

constexpr quint16 MapAnisotropic = 8;
constexpr quint16 Transparent = 1;
constexpr quint16 AlignLeft = 0, AlignRight = 2, AlignCenter = 6, AlignBaseline = 24;
constexpr quint8 EastEuropeCharset = 238;
constexpr quint32 SrcCopy = 0x00CC0020;

// Arial's (and Liberation Sans') ascent and descent in ems: where the baseline lies in a box.
constexpr double kAscent = 0.905;
constexpr double kDescent = 0.212;

qint16 unit(double mm)
{
    // The value is rounded to the nearest unit: 12.34 mm is 246.8, written as 247.
    return qint16(std::lround(mm * kUnitsPerMm));
}

// A record under construction: size in 16-bit words, function, parameters.
class Rec {
public:
    // The two zero words reserve the 32-bit size that done() fills in.
    explicit Rec(quint16 function) { word(0), word(0), word(function); }
    Rec& word(quint16 w)
    {
        char b[2];
        qToLittleEndian(w, b);
        Bytes_.append(b, 2);
        return *this;
    }
    Rec& dword(quint32 d) { return word(quint16(d & 0xFFFF)).word(quint16(d >> 16)); }
    Rec& bytes(const QByteArray& b)
    {
        Bytes_.append(b);
        // Parameters are 16-bit words, so a byte string of odd length gets one zero pad byte.
        if (Bytes_.size() % 2)
            Bytes_.append('\0');
        return *this;
    }
    QByteArray done()
    {
        // The size counts every word, the record's own header included: a DeleteObject record with
        // one parameter is 4 words.
        const quint32 words = quint32(Bytes_.size() / 2);
        qToLittleEndian(words, Bytes_.data());
        return Bytes_;
    }

private:
    QByteArray Bytes_;
};

class Writer {
public:
    explicit Writer(const PageSet& pages) : Pages_(pages) {}

    QByteArray page(int index);

private:
    void add(Rec r)
    {
        const QByteArray b = r.done();
        MaxRecord_ = std::max<quint32>(MaxRecord_, quint32(b.size() / 2));
        Body_.append(b);
    }
    // Three objects are selected at a time: the font, the pen and the brush (kinds 0, 1, 2).
    // A new one replaces the old one of its kind, which is deleted first; the reader puts a
    // new object in the lowest free entry of its table, so the table never grows beyond three.
    void replace(int kind, Rec create);
    void text(const PageItem& item);
    void line(const PageItem& item);
    void box(const PageItem& item);
    void image(const PageItem& item);
    void pen(double mm);
    void brush(bool filled);
    QByteArray header() const;

    const PageSet& Pages_;
    QByteArray Body_;
    quint32 MaxRecord_ = 0;
    int Slot_[3] = {-1, -1, -1};            // table entry of each kind's object
    bool Taken_[3] = {false, false, false}; // entries of the table in use
    int Font_ = -1;
    double Pen_ = -1;
    int Brush_ = -1;
};

void Writer::replace(int kind, Rec create)
{
    if (Slot_[kind] >= 0) {
        add(Rec(DeleteObject).word(quint16(Slot_[kind])));
        Taken_[Slot_[kind]] = false;
    }
    // Each kind holds at most one entry and the replaced kind's entry was just freed, so at most
    // two entries are taken and the loop stops within the three.
    int entry = 0;
    while (Taken_[entry])
        ++entry;
    // The create record comes first because the reader stores the new object in the lowest free
    // entry, which is the index SelectObject then names.
    add(std::move(create));
    add(Rec(SelectObject).word(quint16(entry)));
    Taken_[entry] = true;
    Slot_[kind] = entry;
}

void Writer::pen(double mm)
{
    // Pen_ starts at -1, so the first line or box always creates a pen; an unchanged width writes
    // nothing.
    if (mm == Pen_)
        return;
    Pen_ = mm;
    // The pen is at least one unit wide: 0.02 mm rounds to 0 units and is drawn as 1. A width of 0
    // or less writes the other style word.
    const qint16 w = std::max<qint16>(1, unit(mm));
    replace(1, std::move(
                   Rec(CreatePenIndirect).word(mm > 0 ? 0 : 5).word(quint16(w)).word(0).dword(0)));
}

void Writer::brush(bool filled)
{
    // Brush_ is -1 until the first box, so that box always creates a brush.
    if (int(filled) == Brush_)
        return;
    Brush_ = int(filled);
    replace(2, std::move(Rec(CreateBrushIndirect).word(filled ? 0 : 1).dword(0x00E0E0E0).word(0)));
}

void Writer::text(const PageItem& item)
{
    // A font index outside the page set's table falls back to a default PageFont.
    const PageFont f = item.font >= 0 && item.font < int(Pages_.fonts.size())
                           ? Pages_.fonts[size_t(item.font)]
                           : PageFont{};
    // Points become millimetres: 10 pt is 10 × 25.4 / 72 ≈ 3.53 mm, which is 71 units.
    const double em = f.points * 25.4 / 72.0;
    if (item.font != Font_) {
        Font_ = item.font;
        // The face without the " CE" of the old font names: the character set says it.
        QString face = f.family.trimmed();
        if (face.endsWith(QStringLiteral(" CE"), Qt::CaseInsensitive))
            face.chop(3);
        // The name is cut to 31 bytes and zero-padded to 32, so the face name always ends in a
        // zero byte.
        QByteArray name = QByteArray::fromStdString(cp1250::fromUnicode(face)).left(31);
        name.append(QByteArray(32 - name.size(), '\0'));
        Rec r(CreateFontIndirect);
        // The negative height asks the reader to match the character height to the em rather than
        // to the cell height.
        r.word(quint16(-unit(em))).word(0).word(0).word(0).word(f.bold ? 700 : 400);
        r.bytes(QByteArray(1, char(f.italic)) + char(f.underline) + char(0) +
                char(EastEuropeCharset) + char(0) + char(0) + char(2) + char(0));
        r.bytes(name);
        replace(0, std::move(r));
    }
    quint16 align = AlignLeft;
    double x = item.mm.left();
    if (item.align == Align::Right) {
        align = AlignRight;
        x = item.mm.right();
    } else if (item.align == Align::Center) {
        align = AlignCenter;
        x = item.mm.center().x();
    }
    // The baseline flag makes the y given to TextOut the text's baseline rather than its top.
    add(Rec(SetTextAlign).word(align | AlignBaseline));
    // The baseline lies (kAscent − kDescent) / 2 em below the box's centre, which centres the
    // ascent-to-descent span. For a 3.53 mm em that is 0.3465 × 3.53 ≈ 1.22 mm.
    const double baseline = item.mm.center().y() + em * (kAscent - kDescent) / 2;
    const QByteArray bytes = QByteArray::fromStdString(cp1250::fromUnicode(item.text));
    // The record holds the byte count, then the padded bytes, then y before x.
    add(std::move(Rec(TextOut)
                      .word(quint16(bytes.size()))
                      .bytes(bytes)
                      .word(quint16(unit(baseline)))
                      .word(quint16(unit(x)))));
}

void Writer::line(const PageItem& item)
{
    pen(item.pen);
    // MoveTo and LineTo take y before x. The rectangle is not normalized, so the line runs from
    // its top-left to its bottom-right as given, which can be a diagonal.
    add(Rec(MoveTo).word(quint16(unit(item.mm.top()))).word(quint16(unit(item.mm.left()))));
    add(Rec(LineTo).word(quint16(unit(item.mm.bottom()))).word(quint16(unit(item.mm.right()))));
}

void Writer::box(const PageItem& item)
{
    pen(item.pen);
    brush(item.filled);
    // The box is normalized so a negative width or height still draws the same box; the parameters
    // run bottom, right, top, left.
    const QRectF r = item.mm.normalized();
    add(Rec(Rectangle)
            .word(quint16(unit(r.bottom())))
            .word(quint16(unit(r.right())))
            .word(quint16(unit(r.top())))
            .word(quint16(unit(r.left()))));
}

// A 24-bit bottom-up device-independent bitmap stretched into the item's box.
void Writer::image(const PageItem& item)
{
    if (!item.image || item.image->isNull())
        return;
    const QImage img = item.image->convertToFormat(QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    // Each row is padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16.
    const int stride = (w * 3 + 3) & ~3;
    QByteArray dib;
    auto put32 = [&dib](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        dib.append(b, 4);
    };
    auto put16 = [&dib](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        dib.append(b, 2);
    };
    // This is a 40-byte info header: width, a positive height (rows stored bottom-up), 1 plane, 24
    // bits, no compression, then the image size and four zero counts.
    put32(40), put32(quint32(w)), put32(quint32(h)), put16(1), put16(24), put32(0);
    put32(quint32(stride * h)), put32(0), put32(0), put32(0), put32(0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* line = img.constScanLine(y);
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) { // RGB to the format's BGR
            row[3 * x] = char(line[3 * x + 2]);
            row[3 * x + 1] = char(line[3 * x + 1]);
            row[3 * x + 2] = char(line[3 * x]);
        }
        dib.append(row);
    }
    const QRectF r = item.mm.normalized();
    Rec rec(StretchDib);
    // The parameters are the raster operation and usage, then the source height and width, the
    // source origin, the destination height and width, and the destination top and left.
    rec.dword(SrcCopy).word(0).word(quint16(h)).word(quint16(w)).word(0).word(0);
    rec.word(quint16(unit(r.height()))).word(quint16(unit(r.width())));
    rec.word(quint16(unit(r.top()))).word(quint16(unit(r.left())));
    rec.bytes(dib);
    add(std::move(rec));
}

QByteArray Writer::header() const
{
    const qint16 width = unit(Pages_.size.width());
    const qint16 height = unit(Pages_.size.height());
    QByteArray h;
    auto put16 = [&h](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    // The placeable header: key, handle, bounds, units per inch, reserved, checksum.
    const quint16 words[10] = {0xCDD7,          0x9AC6,        0, 0, 0, quint16(width),
                               quint16(height), kUnitsPerInch, 0, 0};
    // The checksum is the XOR of the ten words before it.
    quint16 sum = 0;
    for (quint16 w : words) {
        put16(w);
        sum ^= w;
    }
    put16(sum);
    // The metafile header: type (memory), size in words, version, file size, objects, largest
    // record, members.
    const quint32 fileWords = quint32(9 + Body_.size() / 2);
    put16(1), put16(9), put16(0x0300);
    put16(quint16(fileWords & 0xFFFF)), put16(quint16(fileWords >> 16));
    put16(3);
    put16(quint16(MaxRecord_ & 0xFFFF)), put16(quint16(MaxRecord_ >> 16));
    put16(0);
    return h;
}

QByteArray Writer::page(int index)
{
    const qint16 width = unit(Pages_.size.width());
    const qint16 height = unit(Pages_.size.height());
    // The window has origin 0,0 and an extent equal to the page in units, written height first, so
    // item units map directly onto the page.
    add(Rec(SetMapMode).word(MapAnisotropic));
    add(Rec(SetWindowOrg).word(0).word(0));
    add(Rec(SetWindowExt).word(quint16(height)).word(quint16(width)));
    add(Rec(SetBkMode).word(Transparent));
    add(Rec(SetTextColor).dword(0));
    for (const PageItem& item : Pages_.pages[size_t(index)].items) {
        switch (item.kind) {
        case ItemKind::Text:
            text(item);
            break;
        case ItemKind::Line:
            line(item);
            break;
        case ItemKind::Box:
            box(item);
            break;
        case ItemKind::Image:
            image(item);
            break;
        }
    }
    // Objects still selected are deleted before the end-of-file record.
    for (int entry : Slot_)
        if (entry >= 0)
            add(Rec(DeleteObject).word(quint16(entry)));
    add(Rec(EofRecord));
    // The header is built last because it needs the body's size and its largest record.
    return header() + Body_;
}

} // namespace

QByteArray wmfPage(const PageSet& pages, int index)
{
    // An index outside the page set gives an empty array without building a Writer.
    if (index < 0 || index >= pages.count())
        return {};
    return Writer(pages).page(index);
}

} // namespace tvx::print
