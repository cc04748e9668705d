#include <vimo/db/services.h>

#include "fbapi.h"
#include "icu_lookup.h"

#include <cstring>

namespace vimo::db {

namespace {

// Services requests give their texts a two-byte length.
void text2(std::string &spb, int tag, const std::string &value)
{
    if (value.size() > 0xFFFF)
        throw DbError::usage("a service parameter is too long");
    spb += static_cast<char>(tag);
    spb += static_cast<char>(value.size() & 0xFF);
    spb += static_cast<char>((value.size() >> 8) & 0xFF);
    spb += value;
}

void int4(std::string &spb, int tag, uint32_t value)
{
    spb += static_cast<char>(tag);
    for (int k = 0; k < 4; ++k)
        spb += static_cast<char>((value >> (8 * k)) & 0xFF);
}

void byte1(std::string &spb, int tag, int value)
{
    spb += static_cast<char>(tag);
    spb += static_cast<char>(value);
}

} // namespace

struct ServiceManager::State
{
    ServiceParams params;
};

namespace {

// One attachment per service run: after a failed run the manager's
// attachment stays busy with it.
struct Attachment
{
    isc_svc_handle svc = 0;
    explicit Attachment(const ServiceParams &params);
    ~Attachment()
    {
        if (svc) {
            detail::Status st;
            isc_service_detach(&st, &svc);
        }
    }
};

Attachment::Attachment(const ServiceParams &params)
{
    std::string spb;
    spb += static_cast<char>(isc_spb_version);
    spb += static_cast<char>(isc_spb_current_version);
    auto text1 = [&](int tag, const std::string &v) {
        if (v.size() > 255)
            throw DbError::usage("a service parameter is longer than 255 bytes");
        spb += static_cast<char>(tag);
        spb += static_cast<char>(v.size());
        spb += v;
    };
    text1(isc_spb_user_name, params.userName);
    if (!params.password.empty())
        text1(isc_spb_password, params.password);
    const std::string name = params.hostName.empty() ? std::string("service_mgr") : params.hostName + ":service_mgr";
    detail::prepareIcuLookup();
    detail::Status st;
    isc_service_attach(&st, static_cast<unsigned short>(name.size()), name.c_str(), &svc,
                       static_cast<unsigned short>(spb.size()), spb.data());
    st.throwIfFailed();
}

} // namespace

ServiceManager::ServiceManager(ServiceParams params) : d(std::make_unique<State>())
{
    d->params = std::move(params);
    // Refuse wrong credentials or a missing manager at once.
    Attachment probe(d->params);
}

ServiceManager::~ServiceManager() = default;

void ServiceManager::run(const std::string &request, const Lines &lines)
{
    Attachment a(d->params);
    detail::Status st;
    isc_service_start(&st, &a.svc, nullptr, static_cast<unsigned short>(request.size()), request.data());
    st.throwIfFailed();
    // Read the output line by line until the service has ended; its failure
    // comes back in the status of the last query.
    const char item = isc_info_svc_line;
    char buf[8192];
    for (;;) {
        detail::Status q;
        std::memset(buf, 0, sizeof buf);
        isc_service_query(&q, &a.svc, nullptr, 0, nullptr, 1, &item, sizeof buf, buf);
        q.throwIfFailed();
        const char *p = buf;
        if (*p != isc_info_svc_line)
            throw DbError::usage("unexpected answer of the services manager");
        ++p;
        const auto len = static_cast<unsigned>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
        p += 2;
        if (len == 0) {
            if (p[0] == isc_info_data_not_ready || p[0] == isc_info_truncated)
                continue;
            break;
        }
        if (lines)
            lines(std::string(p, len));
    }
}

void ServiceManager::backup(const std::string &database, const std::string &backupFile, const Lines &lines)
{
    std::string r(1, static_cast<char>(isc_action_svc_backup));
    text2(r, isc_spb_dbname, database);
    text2(r, isc_spb_bkp_file, backupFile);
    r += static_cast<char>(isc_spb_verbose);
    run(r, lines);
}

void ServiceManager::restore(const std::string &backupFile, const std::string &database, const Lines &lines)
{
    std::string r(1, static_cast<char>(isc_action_svc_restore));
    text2(r, isc_spb_bkp_file, backupFile);
    text2(r, isc_spb_dbname, database);
    int4(r, isc_spb_options, isc_spb_res_create);
    r += static_cast<char>(isc_spb_verbose);
    run(r, lines);
}

void ServiceManager::sweep(const std::string &database)
{
    std::string r(1, static_cast<char>(isc_action_svc_repair));
    text2(r, isc_spb_dbname, database);
    int4(r, isc_spb_options, isc_spb_rpr_sweep_db);
    run(r, {});
}

void ServiceManager::shutdown(const std::string &database, ShutdownMode mode, int seconds)
{
    std::string r(1, static_cast<char>(isc_action_svc_properties));
    text2(r, isc_spb_dbname, database);
    const int m = mode == ShutdownMode::Full ? isc_spb_prp_sm_full
        : mode == ShutdownMode::Single      ? isc_spb_prp_sm_single
                                            : isc_spb_prp_sm_multi;
    byte1(r, isc_spb_prp_shutdown_mode, m);
    int4(r, isc_spb_prp_force_shutdown, static_cast<uint32_t>(seconds));
    run(r, {});
}

void ServiceManager::bringOnline(const std::string &database)
{
    std::string r(1, static_cast<char>(isc_action_svc_properties));
    text2(r, isc_spb_dbname, database);
    byte1(r, isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    run(r, {});
}

} // namespace vimo::db

namespace vimo::db {

void shutdownEngine(int timeoutMs)
{
    fb_shutdown(static_cast<unsigned>(timeoutMs), fb_shutrsn_app_stopped);
}

} // namespace vimo::db
