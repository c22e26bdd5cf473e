#pragma once
// A QR code of a text (error correction level M, as payment codes use), as a square of dark
// and light modules that can be drawn as a picture or as squares on a page.

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace tvx::sales {

class QrCode {
public:
    // The code of `text` (UTF-8); nullopt when the text is too long for any QR code.
    static std::optional<QrCode> encode(const QString& text);

    // Modules per side, without the quiet zone.
    int size() const { return Size_; }
    bool dark(int x, int y) const { return Modules_[std::size_t(y * Size_ + x)]; }

    // The code as a black-and-white picture, `pixels` per module, with the quiet zone of four
    // light modules around it that readers need.
    QImage image(int pixels = 4) const;

    // The dark modules as squares filling `box` (its smaller side; the quiet zone included,
    // so the box may touch other drawings). Neighbouring dark modules of a row are joined
    // into one rectangle.
    std::vector<QRectF> squares(const QRectF& box) const;

    static constexpr int QuietZone = 4;

private:
    QrCode(int size, std::vector<bool> modules) : Size_(size), Modules_(std::move(modules)) {}

    int Size_ = 0;
    std::vector<bool> Modules_; // row by row, true = dark
};

} // namespace tvx::sales
