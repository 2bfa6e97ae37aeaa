/*
 * Pairs each Ease value with its enumerator name in one table and hands it out by pointer.
 */
#include "engine/tween/Ease.h"

namespace engine {

template <>
const EnumNames* EnumNamesOf<Ease>() {
    // Built once, on the first call, so the returned pointer stays valid afterwards. A new curve
    // needs its own row: nothing ties the table to the enum at compile time.
    static const EnumNames names{{{int(Ease::Linear), "Linear"},
                                  {int(Ease::InQuad), "InQuad"},
                                  {int(Ease::OutQuad), "OutQuad"},
                                  {int(Ease::InOutQuad), "InOutQuad"},
                                  {int(Ease::InCubic), "InCubic"},
                                  {int(Ease::OutCubic), "OutCubic"},
                                  {int(Ease::InOutCubic), "InOutCubic"},
                                  {int(Ease::InSine), "InSine"},
                                  {int(Ease::OutSine), "OutSine"},
                                  {int(Ease::InOutSine), "InOutSine"},
                                  {int(Ease::OutBack), "OutBack"}}};
    return &names;
}

}  // namespace engine
