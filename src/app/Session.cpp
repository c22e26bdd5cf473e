#include "app/Session.h"

namespace tvx::app {

void Session::withdrawAll()
{
    for (auto& r : rights_)
        r.store(false);
}

Session& session()
{
    static Session s;
    return s;
}

} // namespace tvx::app
