/*
 * Answers the interface's cloud questions from values set beforehand through the setters; a file
 * id that was not locked, or was unlocked again, reads as unlocked, and the version panel is on by
 * default.
 */
#pragma once

#include "host/ikcaclouddatacontrol.h"

#include <QSet>
#include <QString>

// The host's cloud data control, driven by the scenario.
class SandboxCloudDataControl : public zizuredarazar::IKCACloudDataControl {
public:
    virtual ~SandboxCloudDataControl() = default;

    bool useVersionPanel() override { return m_useVersionPanel; }
    bool isLocked(const QString& fileId) override { return m_lockedIds.contains(fileId); }

    void setUseVersionPanel(bool use) { m_useVersionPanel = use; }
    void setLocked(const QString& fileId, bool locked) {
        if (locked)
            m_lockedIds.insert(fileId);
        else
            m_lockedIds.remove(fileId);
    }

private:
    bool m_useVersionPanel = true;
    QSet<QString> m_lockedIds;
};
