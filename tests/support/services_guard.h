// Saves a library's services record and restores it when the guard goes, so that a test may
// install fakes without leaking them into the next test:
//     cServicesGuard guard(g_gui_services);
//     g_gui_services.dialog_notice = fake_notice;
#pragma once

template <class Services> class cServicesGuard {
  public:
    explicit cServicesGuard(Services& record) : m_record(record), m_saved(record) {}
    ~cServicesGuard() { m_record = m_saved; }
    cServicesGuard(const cServicesGuard&) = delete;
    cServicesGuard& operator=(const cServicesGuard&) = delete;

  private:
    Services& m_record;
    Services m_saved;
};
