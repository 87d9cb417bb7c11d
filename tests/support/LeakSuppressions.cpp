// The LeakSanitizer suppressions of the test and smoke programs, linked into each of them (an object library:
// nothing calls this, the sanitizer runtime looks it up, so it must not sit in an archive).

// Pango's fontconfig back end keeps font patterns in caches it never frees; under LeakSanitizer they show up
// as leaks at exit. Fontconfig is built without frame pointers, so the recorded stacks end inside it and the
// suppression has to name it rather than Pango.
//
// GTK's file chooser now and then keeps a short text it made with g_strconcat (21 to 63 bytes, the stack ends in
// GLib without a frame of ours); the program never calls g_strconcat itself. In the penwick program, which the smoke
// tests drive through that chooser, the recorded stack sometimes ends one frame earlier, in g_malloc: there (built
// with PENWICK_DESKTOP_PROGRAM) every stack that ends in GLib is let through. The unit tests keep the narrow rule, so a
// GLib allocation the platform layer forgets to free still shows up there.
extern "C" const char* __lsan_default_suppressions() {
#ifdef PENWICK_DESKTOP_PROGRAM
    return "leak:libfontconfig.so\nleak:g_strconcat\nleak:libglib-2.0.so\n";
#else
    return "leak:libfontconfig.so\nleak:g_strconcat\n";
#endif
}
