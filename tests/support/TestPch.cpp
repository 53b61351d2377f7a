// Anchor of the precompiled header that every test executable reuses (see cmake/Skyhop.cmake):
// the header is built once with this file's flags, so this file holds nothing else.
