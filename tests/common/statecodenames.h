#pragma once

// Short names for the state codes in test rows: Major::Synced reads as the
// contract's meaning where a bare 6 would not.

#include "state/kcastatecodes.h"

namespace vdrtest {

namespace Assist = zizuredarazar::AssistState;
namespace Major = zizuredarazar::MajorState;
namespace Minor = zizuredarazar::MinorState;
namespace Lock = zizuredarazar::LockType;

} // namespace vdrtest
