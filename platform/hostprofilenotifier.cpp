/*
 * Hands out one process-wide notifier, built on the first call.
 */
#include "hostprofilenotifier_p.h"

HostProfileNotifier* HostProfileNotifier::instance() {
    static HostProfileNotifier notifier;
    return &notifier;
}
