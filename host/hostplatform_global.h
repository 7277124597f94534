#pragma once

#include <QtGlobal>

// Symbols of the host libraries (our stand-in lives in the hostplatform library).
#if defined(HOSTPLATFORM_BUILD)
#define HOST_EXPORT Q_DECL_EXPORT
#else
#define HOST_EXPORT Q_DECL_IMPORT
#endif
