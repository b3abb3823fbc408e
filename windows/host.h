/*
 * host.h - between the wrappers that the modules' units are built with
 * (include/windows.h, include/stdio.h, wrap.cpp) and the program that hosts
 * them.  The session player (quorvel.exe) exports one QVHOST named qvHost:
 * through it the wrappers ask which faults apply and where a DOS path lies,
 * and tell what the module does.  Without it (the DLLs under another
 * program) every call goes straight to Windows.
 */
#ifndef QUORVEL_WINDOWS_HOST_H
#define QUORVEL_WINDOWS_HOST_H

#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagQVHOST {
    /* Faults, each as the session scripts name it.  `module` is the name
       of the module that calls ("QUORVEL", "BITVUE").  A window class's
       fault is the player's own: its CBT hook refuses the window, whoever
       makes it. */
    BOOL (*take_alloc)(const char *module);
    BOOL (*take_free)(const char *module);
    BOOL (*take_lock)(void);
    BOOL (*open_fails)(const char *path);
    int (*read_limit)(const char *path); /* line reads allowed; -1: any */
    BOOL (*take_rewind)(void);
    BOOL (*take_register)(void);
    long (*edit_limit)(void); /* -1: none */

    /* The file that a DOS path names, into `out` (`size` bytes). */
    void (*file_name)(const char *path, char *out, size_t size);
    /* The local heap that a module is loaded with. */
    WORD (*heap_size)(const char *module, WORD heap);

    /* What the modules do. */
    void (*attached)(const char *module, HINSTANCE instance, BOOL (*handles_cleared)(void));
    void (*libmain)(const char *module, INT result);
    void (*wep)(const char *module, INT result);
    void (*file_open)(const char *module, const char *path, const char *mode, BOOL ok);
    void (*message_box)(const char *text, const char *caption, UINT style, HWND owner);
    void (*message_box_done)(INT result);
    void (*beep)(UINT type);
    void (*cursor)(const char *module, HCURSOR cursor);
    void (*window_created)(HWND hwnd);
    void (*window_shown)(HWND hwnd);
    void (*dialog_begins)(LPCSTR template_name);
    void (*dialog_ended)(HWND dialog, INT result);
    void (*picture)(HWND hwnd);
} QVHOST;

#ifdef __cplusplus
}
#endif

#endif /* QUORVEL_WINDOWS_HOST_H */
