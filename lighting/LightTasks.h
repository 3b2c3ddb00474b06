#pragma once

namespace Tessera {

// The light page's own keyboard tasks, besides the light write (9) and the
// per-key upload (10): the chosen custom colour set of a keyboard that
// stores three (list 105), and the light page's button 106.
inline constexpr int kTaskSelectCustomSet = 11;
inline constexpr int kTaskCommand0A = 13;

}
