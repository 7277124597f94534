/*
 * Declares a QObject whose one query answers yes or no about the intranet.
 */
#pragma once

#include "hostplatform_global.h"

#include <QObject>

class HOST_EXPORT KDomainMgr : public QObject {
    Q_OBJECT
public:
    explicit KDomainMgr(QObject* parent = nullptr);
    ~KDomainMgr() override;

    bool isIntranet() const;
};
