// The settings form in the running program on the sample firm, scripted.
#include "journey.h"

TVX_JOURNEYS(SettingsJourney, "rename_firm_and_rounding.txt");
