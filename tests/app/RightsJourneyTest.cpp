// The rights of a user in the running program on the sample firm, scripted: procedures started
// without the menu check them themselves.
#include "journey.h"

TVX_JOURNEYS(RightsJourney, "rights_where_the_work_is_done.txt", "log_off_closes_the_windows.txt");

TVX_JOURNEYS(UsersJourney, "new_user_and_his_password.txt");
