// The running program on the sample firm, scripted: each script of the journeys folder runs
// in `tarvenix --script` on a fresh copy of the sample data.
#include "journey.h"

namespace {
TVX_JOURNEYS(StockJourney, "inventory_of_a_red_card.txt", "refused_values_on_a_stock_card.txt");
} // namespace
