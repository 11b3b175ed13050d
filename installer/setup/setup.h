// The setup library's exports: the package installer's custom-action protocol (prototypes and
// return codes), called around the copying of the package's files.
#pragma once

#include <cstdint>

extern "C" {

typedef enum { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL = 1 } codeINSTALL_INIT;
typedef enum { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL = 1 } codeINSTALL_EXIT;
typedef enum { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL = 1 } codeUNINSTALL_INIT;
typedef enum { codeUNINSTALL_EXIT_DONE = 0 } codeUNINSTALL_EXIT;

// `parent_window` is the installer's window (unused, may be null). Folders are NUL-terminated
// UTF-16 paths of the program folder, with or without a trailing "/".

// Before the files are copied. Does nothing; returns codeINSTALL_INIT_CONTINUE.
codeINSTALL_INIT Install_Init(void* parent_window, int32_t first_call, int32_t previously_installed,
                              const char16_t* install_folder);

// After the files are copied: runs "unpacker" from `install_folder` (as a program path, never
// through a shell), waits for it to end, then deletes it. Returns codeINSTALL_EXIT_DONE, also when
// the unpacker is missing or cannot run, or when `install_folder` is null.
codeINSTALL_EXIT Install_Exit(void* parent_window, const char16_t* install_folder, uint16_t failed_folders,
                              uint16_t failed_files, uint16_t failed_registry_keys, uint16_t failed_registry_values,
                              uint16_t failed_shortcuts);

// Before the uninstaller removes the files it copied: remembers `install_folder` (any length) for
// Uninstall_Exit. Returns codeUNINSTALL_INIT_CONTINUE.
codeUNINSTALL_INIT Uninstall_Init(void* parent_window, const char16_t* install_folder);

// Deletes what is left of the remembered folder: "img/fonts/", then "img/", then the folder itself,
// each with everything in it, including the files the program made at run time. Symbolic links
// inside are removed as links; their targets are never touched. Entries that cannot be deleted
// stay, with the folders holding them. Does nothing when no folder was remembered or it is "/".
// Returns codeUNINSTALL_EXIT_DONE.
codeUNINSTALL_EXIT Uninstall_Exit(void* parent_window);

typedef codeINSTALL_INIT (*InstallInitFunction)(void*, int32_t, int32_t, const char16_t*);
typedef codeINSTALL_EXIT (*InstallExitFunction)(void*, const char16_t*, uint16_t, uint16_t, uint16_t, uint16_t,
                                                uint16_t);
typedef codeUNINSTALL_INIT (*UninstallInitFunction)(void*, const char16_t*);
typedef codeUNINSTALL_EXIT (*UninstallExitFunction)(void*);

}  // extern "C"
