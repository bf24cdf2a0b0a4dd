// Reading and writing control properties, and setFocus.
#include <algorithm>

#include "runtime/window_layer/event_request.h"
#include "runtime/window_layer/runtime_error.h"
#include "runtime/values/integer_conversion.h"
#include "runtime/values/number_reading.h"
#include "runtime/window_layer/fatal_messages.h"
#include "runtime/window_layer/runtime_state.h"
#include "runtime/window_layer/window_services.h"

namespace {

// The live control behind a reference for one of its own properties; anything missing is fatal.
LoadedControl& liveControl(ElementRef control) {
    RuntimeState& s = runtimeState();
    // An unknown window id and a window that is known but not loaded end in the same report, so
    // both lookups must succeed before a control is sought.
    const WindowDefinition* definition = s.definition(control.window);
    if (definition == nullptr) reportRuntimeError(controlWindowNotLoaded, 0);
    LoadedWindow* window = s.find(control.window);
    if (window == nullptr) reportRuntimeError(controlWindowNotLoaded, 0);
    LoadedControl* live = window->control(control.element);
    // A record whose handle is still 0 counts as missing, so callers of this function don't pass a
    // zero handle on to the port.
    if (live == nullptr || live->handle == 0) reportRuntimeError(missingWindowOrControl, 0);
    return *live;
}

std::int32_t textLength(const LoadedControl& control) {
    return static_cast<std::int32_t>(port().controlText(control.handle).size());
}

// Applies the stored selection; the port clamps it to the text, so beyond the end is the end.
void applySelection(const LoadedControl& control) { port().setSelection(control.handle, control.storedSelection); }

// The event comes last because its routine may close the window, which would leave the control
// reference dangling; nothing may use it after fireEvent.
void writeText(ElementRef reference, LoadedControl& control, const Text& text) {
    port().setControlText(control.handle, text.view());
    // Raised once, by us: the port reports nothing for the replacement.
    fireEvent(reference.window, reference.element, 0);
}

// Each write changes the stored selection and then applies both halves together. Writing start 3
// and then length 2 therefore ends with {3, 2}, the second call reusing the start kept by the
// first.
void writeNumber(LoadedControl& control, PropertyCode code, std::int32_t value) {
    Selection& stored = control.storedSelection;
    if (code == PropertyCode::selectionStart) {
        if (value == -1) {
            // With a text of 5 bytes this stores {5, 0}: the earlier length is dropped, so nothing
            // is selected.
            stored = {textLength(control), 0};
        } else {
            // Negative values other than -1 become 0, so -7 stores start 0. The stored length
            // stays as it was.
            stored.start = std::max(value, 0);
        }
    } else {
        if (value == -1) {
            // The start goes back to 0 as well: 5 bytes of text give {0, 5}, whatever start was
            // written before.
            stored = {0, textLength(control)};
        } else {
            stored.length = std::max(value, 0);
        }
    }
    applySelection(control);
}

}  // namespace

// The element index is accepted but not used. An unknown or unloaded reference is fatal here even
// for a property code that would only give 0.
PropertyValue readControlProperty(ElementRef reference, PropertyCode code, std::int32_t) {
    LoadedControl& control = liveControl(reference);
    switch (code) {
        case PropertyCode::content: {
            const std::string text = port().controlText(control.handle);
            return text.empty() ? Text() : Text::copyOf(text);
        }
        // Both selection reads ask the port and not storedSelection, which holds what was last
        // written, before the port's clamping.
        case PropertyCode::selectionStart: return port().selection(control.handle).start;
        case PropertyCode::selectionLength: return port().selection(control.handle).length;
    }
    return std::int32_t{0};  // a property this program does not use
}

// The control is checked before the code is looked at, so a code outside these three is ignored
// only when the control is there.
void writeControlProperty(ElementRef reference, PropertyCode code, std::int32_t, const Text& value) {
    LoadedControl& control = liveControl(reference);
    if (code == PropertyCode::content)
        writeText(reference, control, value);
    else if (code == PropertyCode::selectionStart || code == PropertyCode::selectionLength)
        writeNumber(control, code, toInt32(textToNumber(value)));
}

void writeControlProperty(ElementRef reference, PropertyCode code, std::int32_t, std::int32_t value) {
    LoadedControl& control = liveControl(reference);
    if (code == PropertyCode::content)
        writeText(reference, control, intToText(value));
    else if (code == PropertyCode::selectionStart || code == PropertyCode::selectionLength)
        writeNumber(control, code, value);
}

// Unlike the property functions this asks the port whether the window still exists, since a record
// alone doesn't prove it.
void setFocus(ElementRef reference) {
    RuntimeState& s = runtimeState();
    LoadedWindow* window = s.find(reference.window);
    if (window == nullptr || !port().windowExists(window->handle)) reportRuntimeError(missingWindowOrControl, 0);
    // Both element 0 and the definition's own element id mean the window itself, so neither is
    // searched for among the controls.
    if (reference.element == 0 || reference.element == window->definition->ownElement) {
        port().setFocus(window->handle);
        return;
    }
    LoadedControl* control = window->control(reference.element);
    if (control == nullptr || control->handle == 0) reportRuntimeError(missingWindowOrControl, 0);
    port().setFocus(control->handle);
}
