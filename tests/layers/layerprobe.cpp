// Compiled as if it were a source of one layer, with that layer's include
// paths alone: the one header it includes must be found if it lies in that
// layer or below, and must not be found if it lies above.
#include VDR_PROBE_HEADER
