// The LeakSanitizer suppressions of the test and smoke programs, linked into each of them (an object library:
// nothing calls this, the sanitizer runtime looks it up, so it must not sit in an archive).

// Pango's fontconfig back end keeps font patterns in caches it never frees; under LeakSanitizer they show up
// as leaks at exit. Fontconfig is built without frame pointers, so the recorded stacks end inside it and the
// suppression has to name it rather than Pango.
//
// GTK's file chooser now and then keeps a short text it made with g_strconcat (21 to 63 bytes, the stack ends in
// GLib without a frame of ours); the program never calls g_strconcat itself.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:g_strconcat\n"; }
