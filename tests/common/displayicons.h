#pragma once

// The base names of the button's display icons, each of which the module's
// skin holds in a classic and a 2023 form, and a host skin may override.

#include <QString>
#include <QStringList>

namespace vdrtest {

inline QStringList displayIconNames() {
    return {QStringLiteral("cloud_sync_kca_query"),
            QStringLiteral("cloud_sync_kca_local"),
            QStringLiteral("cloud_sync_kca_conflict"),
            QStringLiteral("cloud_sync_kca_error"),
            QStringLiteral("cloud_sync_kca_ready"),
            QStringLiteral("cloud_sync_kca_base"),
            QStringLiteral("cloud_sync_kca_update"),
            QStringLiteral("cloud_sync_kca_history"),
            QStringLiteral("cloud_sync_kca_collab"),
            QStringLiteral("cloud_sync_kca_lock"),
            QStringLiteral("cloud_sync_kca_offline"),
            QStringLiteral("cloud_sync_kca_update_overspacefullmac")};
}

} // namespace vdrtest
