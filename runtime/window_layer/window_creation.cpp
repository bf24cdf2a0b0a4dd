/*
 * Turns a window definition into the creation record handed to the port, replacing null strings
 * with empty ones and settling which settings hold together. It creates no window itself.
 */
#include "runtime/window_layer/window_creation.h"

#include <algorithm>

#include "runtime/definitions/layout.h"

Port::WindowCreation windowCreation(const WindowDefinition& definition, NativeHandle owner) {
    const WindowSettings& settings = definition.settings;
    Port::WindowCreation creation;
    creation.id = definition.id;
    creation.name = definition.name ? definition.name : "";
    creation.title = settings.title ? settings.title : "";
    creation.border = settings.border;
    // The other two boxes build on this value: without a control box, or with border none, all
    // three are off whatever the settings ask.
    creation.closeBox = settings.controlBox && settings.border != WindowBorder::none;
    creation.minimizeBox = creation.closeBox && settings.border == WindowBorder::fixed && settings.minimizeBox;
    creation.maximizeBox = creation.closeBox && settings.border == WindowBorder::fixed && settings.maximizeBox;
    creation.movable = settings.movable;
    creation.alwaysOnTop = settings.alwaysOnTop;
    creation.dragAnywhere = settings.dragAnywhere;
    creation.keepTitleActive = settings.keepTitleActive;
    // A width or height of 0 or less becomes 1. This must precede the corner calculation below,
    // which reads the adjusted size.
    creation.width = std::max(settings.width, 1);
    creation.height = std::max(settings.height, 1);
    creation.left = settings.left;
    creation.top = settings.top;
    // Only a flag: left and top keep the definition's values even for a centred window.
    creation.centred = settings.position == PositionRule::centred;
    if (settings.shape == WindowShape::roundedRectangle)
        creation.cornerEllipse = roundedCornerEllipse(creation.width, creation.height);
    creation.background = settings.background;
    creation.backgroundPicture = pictureRecord(settings.backgroundPicture, settings.backgroundMode, false);
    creation.owner = owner;
    creation.menu = menuTree(definition.menu);
    creation.accessible = accessibleWindow(definition);
    return creation;
}
