#pragma once

// An exception that nobody catches ends a test run with the stack that threw it, named, and a
// GUI thread whose event loop stops turning for minutes prints the stack it is stuck in, so a
// crash or a hang seen once in CI can be traced from its log alone. Call from the GUI thread.
void installCrashTrace();
