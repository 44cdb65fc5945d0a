# emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 () | freetype-2.12.1+dfsg
# The configure checks' answers (scripts/build-web.sh writes them after a configure that ran them).
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
