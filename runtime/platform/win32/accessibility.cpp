// A thin IAccessible over the system's standard object of a window: name and role of the object
// itself as given, its children the window's controls, everything else (state, value, place,
// navigation) the system's.
// oleacc's own proxy for a static control would do for the label on Windows, but wine aborts
// the process at CreateStdAccessibleProxyW, and Dynamic Annotation does nothing there; this one
// object serves every case on both.
#include "runtime/platform/win32/accessibility.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The interface's id from its declaration: mingw's IID_IAccessible links to oleacc's import thunk,
// whose bytes are code, not the id.
const IID accessibleInterface = __uuidof(IAccessible);

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The window's child windows, in the order the system's own object walks them.
std::vector<HWND> childWindows(HWND hwnd) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    return children;
}

// A screen reader walks a window through IEnumVARIANT, or by accChildCount and accChild where that
// is refused. The standard object's children are numbered by its own window, which it does not
// know under this wrapper: wine's answers every question about them with E_INVALIDARG. So this
// object counts and hands out the window's controls itself, each as the object that control
// answers for its client area (its own wrapper, or the system's), as both do on a plain window.
class IdentifiedAccessible final : public IAccessible, public IEnumVARIANT {
public:
    IdentifiedAccessible(HWND hwnd, IAccessible* standard, AccessibleIdentity identity, const AccessibilityFunctions& functions)
        : hwnd_(hwnd), standard_(standard), identity_(std::move(identity)), functions_(functions) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // Only what this object answers itself: handing out the standard object's other
        // interfaces would lead a client back to the name and role it replaces.
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) || IsEqualIID(iid, accessibleInterface)) {
            *object = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(iid, __uuidof(IEnumVARIANT))) {
            *object = static_cast<IEnumVARIANT*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // Screen readers ask through IAccessible; scripting through IDispatch is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!isSelf(child) || !identity_.replaces()) return standard_->get_accName(child, name);
        if (!name) return E_POINTER;
        *name = functions_.sysAllocStringLen(identity_.name.data(), static_cast<UINT>(identity_.name.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!isSelf(child) || identity_.role == 0) return standard_->get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = identity_.role;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<long>(childWindows(hwnd_).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        const std::vector<HWND> children = childWindows(hwnd_);
        if (child.vt != VT_I4 || child.lVal < 1 || static_cast<std::size_t>(child.lVal) > children.size()) return E_INVALIDARG;
        return childObject(children[static_cast<std::size_t>(child.lVal) - 1], object) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return standard_->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override { return standard_->get_accState(child, state); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return standard_->get_accHelp(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return standard_->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override { return standard_->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override { return standard_->accHitTest(x, y, child); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }  // obsolete in MSAA
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override { return standard_->put_accValue(child, value); }

    // The enumeration of the children: from the controls there are when each is asked for, as
    // the system's own does; a control no object comes for is its number, as there.
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* items, ULONG* fetched) override {
        if (!items || (wanted > 1 && !fetched)) return E_POINTER;
        const std::vector<HWND> children = childWindows(hwnd_);
        ULONG given = 0;
        for (; given < wanted && next_ < children.size(); ++given, ++next_) {
            VARIANT& item = items[given];
            item = VARIANT{};  // VT_EMPTY, without importing oleaut32 for VariantInit
            IDispatch* object = nullptr;
            if (childObject(children[next_], &object)) {
                item.vt = VT_DISPATCH;
                item.pdispVal = object;
            } else {
                item.vt = VT_I4;
                item.lVal = static_cast<LONG>(next_ + 1);
            }
        }
        if (fetched) *fetched = given;
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const std::size_t children = childWindows(hwnd_).size();
        const std::size_t left = children > next_ ? children - next_ : 0;
        next_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
        if (!copy) return E_POINTER;
        standard_->AddRef();
        auto* clone = new (std::nothrow) IdentifiedAccessible(hwnd_, standard_, identity_, functions_);
        if (!clone) {
            standard_->Release();
            *copy = nullptr;
            return E_OUTOFMEMORY;
        }
        clone->next_ = next_;
        *copy = clone;
        return S_OK;
    }

private:
    ~IdentifiedAccessible() { standard_->Release(); }

    // What a control answers for its client area, asked as a screen reader asks it.
    bool childObject(HWND child, IDispatch** object) const {
        IAccessible* accessible = nullptr;
        if (FAILED(functions_.accessibleObjectFromWindow(child, OBJID_CLIENT, accessibleInterface,
                                                         reinterpret_cast<void**>(&accessible))) ||
            !accessible)
            return false;
        *object = accessible;  // an IAccessible is an IDispatch
        return true;
    }

    LONG references_ = 1;
    const HWND hwnd_;
    IAccessible* standard_;
    const AccessibleIdentity identity_;  // a copy: a screen reader may hold the object longer than the window lives
    const AccessibilityFunctions functions_;
    std::size_t next_ = 0;  // the enumeration's place
};

template <typename Function>
void lookUp(Function& function, HMODULE module, const char* name) {
    // Through a function of no arguments, which converts to any other without a warning.
    if (module) function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool wanted(LPARAM lParam) {
    // lParam is a 32-bit object id, sign-extended or not on 64-bit Windows.
    return static_cast<LONG>(lParam) == OBJID_CLIENT;
}

}  // namespace

HMODULE loadSystemLibrary(const wchar_t* name, bool useSearchFlag) {
    if (useSearchFlag)
        if (const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // Also where the flag is refused (ERROR_INVALID_PARAMETER on a loader that does not know it).
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L'\\' + name).c_str());
}

const AccessibilityFunctions& systemAccessibilityFunctions() {
    // Never freed: the objects handed to screen readers run their code for as long as they are held.
    static const AccessibilityFunctions functions = [] {
        AccessibilityFunctions found;
        const HMODULE oleacc = loadSystemLibrary(L"oleacc.dll");
        lookUp(found.createStdAccessibleObject, oleacc, "CreateStdAccessibleObject");
        lookUp(found.lresultFromObject, oleacc, "LresultFromObject");
        lookUp(found.accessibleObjectFromWindow, oleacc, "AccessibleObjectFromWindow");
        lookUp(found.coInitializeEx, loadSystemLibrary(L"ole32.dll"), "CoInitializeEx");
        lookUp(found.sysAllocStringLen, loadSystemLibrary(L"oleaut32.dll"), "SysAllocStringLen");
        return found;
    }();
    return functions;
}

LRESULT accessibleObjectAnswer(HWND hwnd, WPARAM wParam, LPARAM lParam, const AccessibleIdentity& identity) {
    if (!wanted(lParam)) return 0;
    return accessibleObjectAnswer(hwnd, wParam, lParam, identity, systemAccessibilityFunctions());
}

LRESULT accessibleObjectAnswer(HWND hwnd, WPARAM wParam, LPARAM lParam, const AccessibleIdentity& identity,
                               const AccessibilityFunctions& functions) {
    if (!wanted(lParam) || !functions.complete()) return 0;
    // Handing the object to another process goes through COM: its apartment is the window's
    // thread, set up here, when a screen reader first asks, so nobody else pays for it.
    static const HRESULT com = functions.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;  // already set up otherwise (RPC_E_CHANGED_MODE included) is good enough
    IAccessible* standard = nullptr;
    if (FAILED(functions.createStdAccessibleObject(hwnd, OBJID_CLIENT, accessibleInterface, reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    auto* object = new IdentifiedAccessible(hwnd, standard, identity, functions);
    const LRESULT answer = functions.lresultFromObject(accessibleInterface, wParam, static_cast<IAccessible*>(object));
    object->Release();  // LresultFromObject holds its own reference until the client takes it
    return answer > 0 ? answer : 0;
}
