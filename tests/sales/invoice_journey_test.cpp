// The running program on the sample firm, scripted: each script of the journeys folder runs
// in `tarvenix --script` on a fresh copy of the sample data.
#include "journey.h"

namespace {
TVX_JOURNEYS(InvoiceJourney, "new_invoice_written_off_and_paid.txt", "invoice_list_sort.txt",
             "print_invoice_without_printer.txt");
} // namespace
