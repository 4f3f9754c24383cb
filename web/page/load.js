// The start of the served page's loading, in its head (index.html only: rotavex.html holds its
// program): the program is fetched and compiled as it arrives, and its script fetched, from
// the page's first bytes, while the rest of the page arrives and is parsed. rotavexStart
// (program.js) takes both over and says what failed. Opened from a file the page loads
// nothing (it says what to do instead).
(function(script, program) {
  if (location.protocol === 'file:') return;
  var load = window.rotavexLoad = {};
  // A WebAssembly.Module, compiled while it arrives when served as WebAssembly, else once it
  // is all here.
  load.program = fetch(program, {credentials: 'same-origin'}).then(function(response) {
    if (!response.ok) throw new Error(program + ': ' + response.status);
    if (/^application\/wasm\b/.test(response.headers.get('Content-Type') || ''))
      return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
  });
  // Its script runs whenever it arrives: it only defines the program's factory.
  load.script = new Promise(function(resolve, reject) {
    var s = document.createElement('script');
    s.src = script;
    s.async = true;
    s.onload = resolve;
    s.onerror = reject;
    document.head.appendChild(s);
  });
  // Both are answered by rotavexStart; until then a failure is not an unhandled one.
  load.program.catch(function() {});
  load.script.catch(function() {});
})('@ROTAVEX_PAGE_SCRIPT_NAME@', '@ROTAVEX_PAGE_PROGRAM_NAME@');
