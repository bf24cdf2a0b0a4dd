"""The Windows program files as Windows reads them, through Debian's pefile: GUI programs for their
processor importing from Windows' own DLLs alone, the version block as Explorer shows it, the icon
group as the shell picks from it, and the manifest as the loader reads it.

Run by ctest with the two builds' app folders, ui/product.h and the committed icon in the environment;
the arguments, if any, name the test classes to run."""

import os
import re
import struct
import sys
import unittest

import pefile

WIN64_APP_DIR = os.environ["QUENVO_WIN64_APP_DIR"]
WIN32_APP_DIR = os.environ["QUENVO_WIN32_APP_DIR"]
ICON_FILE = os.environ["QUENVO_ICON_FILE"]
PRODUCT_HEADER = os.environ["QUENVO_PRODUCT_HEADER"]

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def product():
    """The string macros of ui/product.h, which the resource script takes its texts from."""
    with open(PRODUCT_HEADER, encoding="utf-8") as header:
        return dict(re.findall(r'^#define (QUENVO_\w+) "(.*)"$', header.read(), re.MULTILINE))


def program(app_dir):
    path = os.path.join(app_dir, "quenvo.exe")
    if not os.path.exists(path):
        raise AssertionError(f"no quenvo.exe in {app_dir}; build the Windows presets first")
    return pefile.PE(path)


def resources(pe, type_id):
    """(name, data) of every resource of a type, in the order of the resource tree; a name is its
    number or its string."""
    found = []
    for type_entry in (pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []):
        if type_entry.id != type_id:
            continue
        for name_entry in type_entry.directory.entries:
            name = str(name_entry.name) if name_entry.name is not None else name_entry.id
            for language in name_entry.directory.entries:
                at, size = language.data.struct.OffsetToData, language.data.struct.Size
                found.append((name, pe.get_data(at, size)))
    return found


def ico_images(path):
    """(size, bit count, bytes) of each image of an .ico file, as its directory lists them."""
    with open(path, "rb") as f:
        ico = f.read()
    images = []
    for i in range(struct.unpack_from("<H", ico, 4)[0]):
        width, _, _, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images.append((width or 256, bits, ico[offset:offset + length]))
    return images


class ProgramResources(unittest.TestCase):
    """The version block and the icon group of both programs: each has its own resource compiler,
    the 32-bit one the shipped program's."""

    @classmethod
    def setUpClass(cls):
        cls.programs = {"win64": program(WIN64_APP_DIR), "win32": program(WIN32_APP_DIR)}

    def for_each_program(self, check):
        for build, pe in self.programs.items():
            with self.subTest(build=build):
                check(pe)

    def test_version_block_fixed_part(self):
        self.for_each_program(self.check_version_block_fixed_part)

    def test_version_strings_are_utf16_and_translation_is_chinese_prc(self):
        self.for_each_program(self.check_version_strings)

    def test_default_icon_group_carries_the_committed_icon(self):
        self.for_each_program(self.check_icon_group)

    def check_version_block_fixed_part(self, pe):
        self.assertEqual(len(resources(pe, RT_VERSION)), 1)
        f = pe.VS_FIXEDFILEINFO[0]
        self.assertEqual(f.Signature, 0xFEEF04BD)
        # 1.0.4.2: major and minor in the high word, build and revision in the low one.
        self.assertEqual((f.FileVersionMS, f.FileVersionLS), (0x00010000, 0x00040002))
        self.assertEqual((f.ProductVersionMS, f.ProductVersionLS), (0x00010000, 0x00040002))
        self.assertEqual((f.FileFlagsMask, f.FileFlags), (0, 0))
        self.assertEqual(f.FileOS, 0x00000004)  # VOS__WINDOWS32
        self.assertEqual(f.FileType, 0x00000001)  # VFT_APP
        self.assertEqual((f.FileDateMS, f.FileDateLS), (0, 0))

    def check_version_strings(self, pe):
        [(_, block)] = resources(pe, RT_VERSION)
        string_infos = [fi for fi in pe.FileInfo[0] if fi.Key == b"StringFileInfo"]
        self.assertEqual(len(string_infos), 1)
        [table] = string_infos[0].StringTable
        self.assertEqual(table.LangID, b"080404B0")
        # pefile reads the values as UTF-16 and hands them on as UTF-8, so a script the resource
        # compiler read in another code page shows here as other characters.
        strings = {key.decode(): value.decode() for key, value in table.entries.items()}
        texts = product()
        contact = "QQ:" + texts["QUENVO_CONTACT_NUMBER"]
        self.assertEqual(strings, {
            "FileVersion": "1.0.4.2",
            "ProductVersion": "1.0.4.2",
            "FileDescription": "Ketrolan·出品",
            "ProductName": "Pimbo“Quenvo”V2.5",
            "CompanyName": contact,
            "LegalCopyright": contact,
            "Comments": texts["QUENVO_WEB_ADDRESS"],
        })
        # A dictionary keeps one of two equal keys: count them in the block itself.
        for key in strings:
            self.assertEqual(block.count((key + "\0").encode("utf-16-le")), 1, f"{key} twice")
        translations = [var.entry for fi in pe.FileInfo[0] if fi.Key == b"VarFileInfo" for var in fi.Var]
        self.assertEqual(translations, [{b"Translation": "0x0804 0x04b0"}])  # Chinese (PRC), UTF-16

    def check_icon_group(self, pe):
        groups = resources(pe, RT_GROUP_ICON)
        self.assertEqual(len(groups), 1)
        # The first icon group is the one Explorer shows for the file.
        name, group = groups[0]
        self.assertEqual(name, "DEFAULT_ICON")
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind), (0, 1))
        entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
        sizes = [width or 256 for width, *_ in entries]
        for width, height, _, _, _, bits, _, _ in entries:
            self.assertEqual(width, height)
            self.assertEqual(bits, 32)
        self.assertEqual(sizes, [128, 96, 64, 48, 32])

        # Each entry points at an RT_ICON holding exactly the matching image of ui/assets/quenvo.ico.
        ico = ico_images(ICON_FILE)
        self.assertEqual(len(ico), len(entries))
        icons = dict(resources(pe, RT_ICON))
        for i, (entry, (ico_size, _, ico_bytes)) in enumerate(zip(entries, ico)):
            with self.subTest(image=i):
                *_, bytes_in_resource, icon_id = entry
                self.assertIn(icon_id, icons)
                self.assertEqual(len(icons[icon_id]), bytes_in_resource)
                self.assertEqual(ico_size, sizes[i])
                self.assertTrue(icons[icon_id] == ico_bytes)


class ProgramManifest(unittest.TestCase):
    """One RT_MANIFEST with id 1, in both programs: run as invoker, the Windows it is known to run on,
    its display-scale awareness and common controls 6."""

    def test_declares_invoker_scale_awareness_and_common_controls(self):
        version = product()["QUENVO_VERSION_TEXT"]
        for app_dir in (WIN64_APP_DIR, WIN32_APP_DIR):
            with self.subTest(app_dir=app_dir):
                manifests = resources(program(app_dir), RT_MANIFEST)
                self.assertEqual(len(manifests), 1)
                name, data = manifests[0]
                self.assertEqual(name, 1)
                manifest = data.decode("utf-8")
                self.assertIn('<requestedExecutionLevel level="asInvoker"', manifest)
                for os_id in ("e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                              "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                              "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"):
                    self.assertIn(f'<supportedOS Id="{{{os_id}}}"/>', manifest)
                self.assertIn(">PerMonitorV2, PerMonitor</dpiAwareness>", manifest)
                self.assertIn(">true/pm</dpiAware>", manifest)
                self.assertIn('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', manifest)
                self.assertIn(f'version="{version}"', manifest, "the assembly's version is the program's")


class ProgramFiles(unittest.TestCase):
    """GUI programs for their processor that import from Windows' own DLLs alone, and nothing that
    reaches the network or writes the registry."""

    def test_are_gui_programs_importing_only_from_windows_itself(self):
        # Not oleacc, ole32 and oleaut32: loaded only when a screen reader asks (see docs/design.md), so
        # importing them would load them at every start for nothing.
        system_dlls = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"}
        for app_dir, machine in ((WIN64_APP_DIR, 0x8664), (WIN32_APP_DIR, 0x14C)):
            with self.subTest(app_dir=app_dir):
                pe = program(app_dir)
                self.assertEqual(pe.FILE_HEADER.Machine, machine)
                self.assertEqual(pe.OPTIONAL_HEADER.Subsystem, 2, "a Windows GUI program")
                imports = getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
                self.assertTrue(imports)
                for dll in imports:
                    self.assertIn(dll.dll.decode().lower(), system_dlls, "not one of Windows' own DLLs")
                    for function in dll.imports:
                        name = function.name.decode().lower() if function.name else f"#{function.ordinal}"
                        for start in ("regset", "regcreate", "regdelete"):
                            self.assertFalse(name.startswith(start), name)
                        for part in ("socket", "internet", "createprocess"):
                            self.assertNotIn(part, name)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[1:])
