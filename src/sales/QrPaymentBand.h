#pragma once
// The QR payment code on a printed invoice.

#include "dict/Record.h"
#include "print/ReportLayout.h"

namespace tvx::sales {

// Places the QR payment of the invoice in `invoice` in `band`: the code in a square of `side`
// millimetres at (x, y) and the caption "QR Platba" under it (4 mm high). Both are decided
// when the band is printed, from the records as they are then; an invoice that carries no QR
// payment (qrPaymentOf()) prints neither, so the page says nothing false. `year` is the
// accounting year of the invoice (two digits). The records' buffers must outlive the report.
void placeQrPayment(print::Band& band, double x, double y, double side, dict::Record invoice,
                    dict::Record company, int year);

} // namespace tvx::sales
