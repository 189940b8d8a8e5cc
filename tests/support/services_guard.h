// Saves a library's services record and restores it when the guard goes, so that a test may
// install fakes without leaking them into the next test:
//     cServicesGuard guard(g_gui_services);
//     g_gui_services.dialog_notice = fake_notice;
#pragma once

#include "engine/platform/scoped_global.h"

template <class Services> class cServicesGuard : public cScopedGlobal<Services> {
  public:
    explicit cServicesGuard(Services& record) : cScopedGlobal<Services>(record, record) {}
};
