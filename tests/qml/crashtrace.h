#pragma once

// An exception that nobody catches ends a test run with the stack that threw it, named, so a
// crash seen once in CI can be traced from its log alone.
void installCrashTrace();
