#include "sales/VatRates.h"

namespace tvx::sales {

VatRates vatRatesOn(std::int32_t)
{
    return {};
}

} // namespace tvx::sales
