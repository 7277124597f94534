#pragma once

namespace zizuredarazar {

// Layout is shared with the host binary: keep the field order.
struct KCAModifyInfo {
    bool isNew = false;
    bool isDirty = false;
    bool isSaving = false;
};

} // namespace zizuredarazar
