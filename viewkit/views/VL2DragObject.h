#pragma once

#include <memory>

#include "platform/Dictionary.h"
#include "platform/Object.h"

// What a view receives with the drag events. The window host makes a new one for each drag event of the
// platform; it carries nothing of the platform's drag (there is no drop target in the program), so UserData
// stays null unless a view fills it. The three operations do nothing; subclasses that track a drag override
// them. No surface makes one for a drag that starts from a view (VL2Surface_CreateDragObject answers null).
class VL2DragObject : public platform::Object {
public:
    virtual void ContinueDragTracking() {}
    virtual void performDrag() {}
    virtual void ProcessMouseUp() {}

    std::shared_ptr<platform::Dictionary> UserData;
};
