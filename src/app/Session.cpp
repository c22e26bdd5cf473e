/*
 * Function-local static: one Session per process, built on the first call.
 */
#include "app/Session.h"

namespace tvx::app {

Session& session()
{
    static Session s;
    return s;
}

} // namespace tvx::app
