// Loading of the extension libraries named in the settings, the way a server loads them.
#ifndef STANDIN_SRC_EXTENSIONS_H
#define STANDIN_SRC_EXTENSIONS_H

namespace standin {

// Loads each library of the setting EXTMGR_ADDINS (names or paths separated by commas)
// not tried before in this process and calls its MainEntryPoint on the calling thread.
// Failures go to the captured log; nothing is ever unloaded. Called at every start of
// the runtime, after the calling thread is registered.
void loadExtensions();

}  // namespace standin

#endif
