#include "sales/QrPaymentBand.h"

#include "sales/QrCode.h"
#include "sales/QrPayment.h"

#include <memory>

namespace tvx::sales {
namespace {

// Pixels per module: the picture is scaled to the page, and whole pixels per module keep the
// module edges sharp at every printer resolution up to this many times the module count.
constexpr int ModulePixels = 8;

} // namespace

void placeQrPayment(print::Band& band, double x, double y, double side, dict::Record invoice,
                    dict::Record company, int year)
{
    const auto descriptor = [=]() -> QString {
        const std::optional<PaymentOrder> order = qrPaymentOf(invoice, company, year);
        return order ? paymentDescriptor(*order) : QString();
    };
    band.picture(x, y, side, side, [=]() -> std::shared_ptr<const QImage> {
        const QString text = descriptor();
        const std::optional<QrCode> code = text.isEmpty() ? std::nullopt : QrCode::encode(text);
        return code ? std::make_shared<const QImage>(code->image(ModulePixels)) : nullptr;
    });
    band.field(
        x, y + side, side, 4,
        [=] { return descriptor().isEmpty() ? QString() : QStringLiteral("QR Platba"); }, {},
        print::Align::Center);
}

} // namespace tvx::sales
