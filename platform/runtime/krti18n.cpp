/*
 * Reads a single yes-or-no setting from the host profile, falling back to the caller's default.
 */
#include "krti18n.h"

#include "platform/hostplatform_p.h"

namespace krt {
namespace i18n {

bool internationalUi(bool defaultValue) {
    return hostplatform::profileBool(QStringLiteral("i18n.internationalUi"), defaultValue);
}

} // namespace i18n
} // namespace krt
