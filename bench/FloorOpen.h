/* The floor's open of a file it has looked at, as the checker's host layer
 * opens one: only a regular file, and never a device or FIFO put in its
 * place. One file per kind of host, chosen by bench/CMakeLists.txt as the
 * host layer's files are: FloorOpenLinux.c (a path-only open, fstat, the
 * open through /proc/self/fd) and FloorOpenPosix.c (stat, open, fstat). */
#pragma once

/* A descriptor open for reading, or -1 when the name is not a regular file
 * or cannot be opened. */
int OpenLookedAt(const char *name);
