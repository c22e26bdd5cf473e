/*
 * Encodes a text through libqrencode into a row-by-row grid of dark flags, then renders that grid
 * either as a monochrome image with a light quiet zone or as merged rectangles scaled into a box;
 * both renderers read the grid only through dark().
 */
#include "sales/QrCode.h"

#include <algorithm>
#include <memory>
#include <qrencode.h>

namespace tvx::sales {

std::optional<QrCode> QrCode::encode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code)
        return std::nullopt;
    const int size = code->width;
    std::vector<bool> modules(std::size_t(size) * std::size_t(size));
    for (std::size_t i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0; // bit 0: dark module
    return QrCode(size, std::move(modules));
}

QImage QrCode::image(int pixels) const
{
    // Quiet zone on each side: size 21 at 4 pixels gives (21 + 8) * 4 = 116 pixels per side.
    const int side = (Size_ + 2 * QuietZone) * pixels;
    QImage img(side, side, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0); // index 0: light
    for (int y = 0; y < Size_; ++y) {
        for (int x = 0; x < Size_; ++x) {
            if (!dark(x, y))
                continue;
            for (int py = 0; py < pixels; ++py) {
                for (int px = 0; px < pixels; ++px)
                    img.setPixel((x + QuietZone) * pixels + px, (y + QuietZone) * pixels + py, 1);
            }
        }
    }
    return img;
}

std::vector<QRectF> QrCode::squares(const QRectF& box) const
{
    std::vector<QRectF> out;
    // Taking the module size from the smaller side keeps modules square: a 58 by 80 box with size
    // 21 gives 58 / 29 = 2.
    const double module = std::min(box.width(), box.height()) / (Size_ + 2 * QuietZone);
    const QPointF origin = box.topLeft() + QPointF(QuietZone * module, QuietZone * module);
    for (int y = 0; y < Size_; ++y) {
        // x advances inside the loop, either by one light module or past a whole run of dark ones,
        // which becomes one rectangle.
        for (int x = 0; x < Size_;) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < Size_ && dark(x, y))
                ++x;
            out.emplace_back(origin.x() + start * module, origin.y() + y * module,
                             (x - start) * module, module);
        }
    }
    return out;
}

} // namespace tvx::sales
