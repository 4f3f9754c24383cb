// The start of the served page's loading, in its head (index.html only: rotavex.html holds its
// program): the program is fetched and compiled as it arrives, and its script fetched, from
// the page's first bytes, while the rest of the page arrives and is parsed. rotavexStart
// (program.js), which the page's script calls once its parts have run, takes both over and
// says what failed. Opened from a file the page loads nothing (it says what to do instead).
function rotavexLoad(script, program) {
  var load = window.rotavexFiles = {script: script, program: program};
  if (location.protocol === 'file:') return;
  // A WebAssembly.Module, compiled while it arrives when served as WebAssembly, else once it
  // is all here.
  load.compiled = fetch(program, {credentials: 'same-origin'}).then(function(response) {
    if (!response.ok) throw new Error(program + ': ' + response.status);
    if (/^application\/wasm\b/.test(response.headers.get('Content-Type') || ''))
      return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
  });
  // Its script runs whenever it arrives: it only defines the program's factory.
  load.loaded = new Promise(function(resolve, reject) {
    var s = document.createElement('script');
    s.src = script;
    s.async = true;
    s.onload = resolve;
    s.onerror = reject;
    document.head.appendChild(s);
  });
  // Both are answered by rotavexStart; until then a failure is not an unhandled one.
  load.compiled.catch(function() {});
  load.loaded.catch(function() {});
}
rotavexLoad('@ROTAVEX_PAGE_SCRIPT_NAME@', '@ROTAVEX_PAGE_PROGRAM_NAME@');
