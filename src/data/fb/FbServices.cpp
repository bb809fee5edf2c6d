// Backup and restore through the Firebird services manager.
#include "data/fb/FbRestauracao.h"
#include "data/fb/FbStatus.h"
#include "data/fb/Firebird.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <chrono>
#include <thread>

using namespace Firebird;

namespace fb {

namespace {

IMaster* master() {
    return fb_get_master_interface();
}

// Owns one services-manager attachment and its status wrapper. runService creates it, starts one
// action, drains the output and waits for the action to end before destroying it.
class Service {
public:
    // User and password go into the attach parameters as UTF-8. The provider and the parameter
    // builder are released whether the attach succeeds or throws.
    explicit Service(const ConnectionParams& p) : status_(master()->getStatus()), st_(status_) {
        IXpbBuilder* b = master()->getUtilInterface()->getXpbBuilder(&st_, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        try {
            b->insertString(&st_, isc_spb_user_name, p.user.toUtf8().constData());
            b->insertString(&st_, isc_spb_password, p.password.toUtf8().constData());
            IProvider* prov = master()->getDispatcher();
            try {
                svc_ = prov->attachServiceManager(&st_, p.serviceManager().toLatin1().constData(),
                                                  b->getBufferLength(&st_), b->getBuffer(&st_));
            } catch (...) {
                prov->release();
                throw;
            }
            prov->release();
        } catch (...) {
            b->dispose();
            throw;
        }
        b->dispose();
    }
    ~Service() {
        // If detach throws, the interface is released without detaching, so a detach failure does
        // not leave the destructor.
        if (svc_) {
            try {
                svc_->detach(&st_);
            } catch (const FbException&) {
                svc_->release();
            }
        }
        st_.dispose();
    }

    void start(IXpbBuilder* spb) { svc_->start(&st_, spb->getBufferLength(&st_), spb->getBuffer(&st_)); }

    // Reads output lines until the service reports it has finished.
    void drain(const LineCallback& onLine) {
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buf(16384);
        for (;;) {
            // Each answer is a tag, a two-byte little-endian length, then that many bytes of text;
            // the answer ends with isc_info_end.
            svc_->query(&st_, 0, nullptr, sizeof(items), items, static_cast<unsigned>(buf.size()), buf.data());
            const unsigned char* p = buf.data();
            const unsigned char* end = buf.data() + buf.size();
            bool gotLine = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line) {
                    // A length or text that runs past the buffer ends draining instead of reading
                    // beyond it.
                    if (end - p < 2) return;
                    const auto len = static_cast<unsigned>(isc_portable_integer(p, 2));
                    p += 2;
                    // An empty line leaves gotLine false, which ends the outer loop below.
                    if (len == 0) continue;
                    if (static_cast<long>(len) > end - p) return;
                    gotLine = true;
                    if (onLine) onLine(fromEngineText(reinterpret_cast<const char*>(p), static_cast<int>(len)));
                    p += len;
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    // A truncated or not-ready answer counts as progress, so the service is
                    // queried again.
                    gotLine = true;
                    break;
                } else {
                    break;
                }
            }
            if (!gotLine) return;  // an empty line: the service is done
        }
    }

    // The last output line comes before the engine's service thread has ended; a process that
    // unloads the engine at exit while that thread still runs crashes, so wait for its end.
    void waitUntilStopped() {
        const unsigned char items[] = {isc_info_svc_running};
        unsigned char buf[16];
        // Polls at most 2000 times, 5 ms apart (about 10 s plus query time), then returns without
        // an error.
        for (int i = 0; i < 2000; ++i) {
            svc_->query(&st_, 0, nullptr, sizeof(items), items, sizeof(buf), buf);
            // The answer is the tag followed by a flag or a 4-byte integer; 0 first means stopped.
            if (buf[0] != isc_info_svc_running || buf[1] == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    ThrowStatusWrapper& status() { return st_; }

private:
    IStatus* status_;
    ThrowStatusWrapper st_;
    IService* svc_ = nullptr;
};

template <typename F>
void runService(const ConnectionParams& params, F&& build, const LineCallback& onLine) {
    // Order: attach, build and send the start request, drain the output, then wait. The start
    // builder is disposed before draining, whether start succeeded or threw.
    try {
        Service svc(params);
        IXpbBuilder* spb =
            master()->getUtilInterface()->getXpbBuilder(&svc.status(), IXpbBuilder::SPB_START, nullptr, 0);
        try {
            build(spb, svc.status());
            svc.start(spb);
        } catch (...) {
            spb->dispose();
            throw;
        }
        spb->dispose();
        svc.drain(onLine);
        svc.waitUntilStopped();
    } catch (const FbException& e) {
        // Engine errors from any step, including the attach, are converted by
        // detail::erroDoStatus.
        throw detail::erroDoStatus(e);
    }
}

}  // namespace

void backupDatabase(const ConnectionParams& params, const QString& backupFile, const LineCallback& onLine) {
    runService(
        params,
        [&](IXpbBuilder* spb, ThrowStatusWrapper& st) {
            spb->insertTag(&st, isc_action_svc_backup);
            // Paths go in the local 8-bit encoding, while the user and password went in UTF-8.
            spb->insertString(&st, isc_spb_dbname, params.database.toLocal8Bit().constData());
            spb->insertString(&st, isc_spb_bkp_file, backupFile.toLocal8Bit().constData());
            spb->insertTag(&st, isc_spb_verbose);
        },
        onLine);
}

// This overload sets only replace; page size and the repairs keep their defaults.
void restoreDatabase(const ConnectionParams& params, const QString& backupFile, bool replace,
                     const LineCallback& onLine) {
    RestoreOptions o;
    o.replace = replace;
    restoreDatabase(params, backupFile, o, onLine);
}

void restoreDatabase(const ConnectionParams& params, const QString& backupFile, const RestoreOptions& options,
                     const LineCallback& onLine) {
    runService(
        params,
        [&](IXpbBuilder* spb, ThrowStatusWrapper& st) {
            spb->insertTag(&st, isc_action_svc_restore);
            spb->insertString(&st, isc_spb_bkp_file, backupFile.toLocal8Bit().constData());
            spb->insertString(&st, isc_spb_dbname, params.database.toLocal8Bit().constData());
            // Without replace the restore uses create mode, which refuses a target file that
            // already exists.
            spb->insertInt(&st, isc_spb_options, options.replace ? isc_spb_res_replace : isc_spb_res_create);
            // A page size of 0 or less is left out, so the backup's own page size is used.
            if (options.pageSize > 0) spb->insertInt(&st, isc_spb_res_page_size, options.pageSize);
            if (!options.fixFssData.isEmpty())
                spb->insertString(&st, isc_spb_res_fix_fss_data, options.fixFssData.toLatin1().constData());
            if (!options.fixFssMetadata.isEmpty())
                spb->insertString(&st, isc_spb_res_fix_fss_metadata, options.fixFssMetadata.toLatin1().constData());
            // The verbose output is what drain hands to onLine, line by line.
            spb->insertTag(&st, isc_spb_verbose);
        },
        onLine);
}

}  // namespace fb
