#pragma once

#include "device/DeviceTaskQueue.h"
#include "lighting/LightTasks.h"

namespace Tessera {

// Device tasks 1-4 and update tasks: they run whether or not a keyboard is
// linked.
bool IsAlwaysRunTask(int code);
// Keyboard tasks 4-13: they run only while a keyboard is linked.
bool IsKeyboardTask(int code);

}
