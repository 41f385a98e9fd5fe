// The one export marker of zud_base: everything without it stays inside the library.
#ifndef ZUD_BASE_ZUD_EXPORT_H_
#define ZUD_BASE_ZUD_EXPORT_H_

#define ZUD_BASE_EXPORT __attribute__((visibility("default")))

#endif  // ZUD_BASE_ZUD_EXPORT_H_
