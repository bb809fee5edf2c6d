#pragma once
// Restore through the services manager with the engine's restore options.

#include "data/fb/Firebird.h"

namespace fb {

struct RestoreOptions {
    bool replace = false;
    int pageSize = 0;        // 0: the page size of the backup
    QString fixFssData;      // character set to repair malformed UNICODE_FSS data from (empty: no repair)
    QString fixFssMetadata;  // the same for metadata
};

void restoreDatabase(const ConnectionParams& params, const QString& backupFile, const RestoreOptions& options,
                     const LineCallback& onLine = {});

}  // namespace fb
