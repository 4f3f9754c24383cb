// The program: the config of each of its instances, with the hooks it calls on the page
// (Module.rotavexPage), and rotavexStart, which loads the script and the program and starts
// them. The last part of the page's script.

// What the page does for a place, the words of a screen and the end runs just after the
// program's call, once the program has handed the browser its event loop: the program draws on
// at once, and the page's share falls into the pause that follows (a Delay's, or a key's wait),
// where it costs the program nothing. A microtask keeps the calls in their order and runs
// before any event is handled, so a key, Back, a link or a look at the page finds it all done.
var afterCall = [];
function later(fn) {
  if (afterCall.push(fn) === 1) queueMicrotask(runLater);
}
function runLater() {
  var due = afterCall;
  afterCall = [];
  for (var i = 0; i < due.length; i++) {
    try { due[i](); } catch (e) { console.error(e); }
  }
}

// The program's instance of each run: the page makes a new one to go to another place
// (goTo), from the program it compiled once, and stops the one before. Each instance hears
// its own hooks, which do nothing once it is stopped.
function config(runArgs) {
  var m = {
    canvas: canvas,
    arguments: runArgs,
    print: function(line) { if (m === current) say(line); },
    // What the loader says while loading (and after a failed load) is for the console; the
    // program's own lines come once it runs.
    printErr: function(line) {
      if (m !== current) return;
      if (state.state === 'loading' || state.state === 'failed') console.warn(line);
      else say(line);
    },
    onRuntimeInitialized: function() {
      if (m !== current) return;
      state.state = 'running';
      status.textContent = hint;
    },
    rotavexPage: {
      open: function(w, h) {
        state.mode = [w, h];
        screen.classList.add('graphics');
        fitPicture();
        if (!contents.open) canvas.focus({preventScroll: true});
      },
      close: function() {
        state.mode = null;
        screen.classList.remove('graphics');
        fitPicture();
      },
      presented: function() {
        pictureChanged();
        var now = performance.now();
        if (state.firstPresentMs === null) state.firstPresentMs = now;
        state.lastPresentMs = now;
        state.presents++;
        if (state.presentTimes.length < 100000) state.presentTimes.push(now);
      },
      // The player changed the speed or paused: the strip shows the pause, and the speed is
      // kept for the next visit.
      player: function(speed, paused) {
        runSpeed = speed > 0 ? String(speed) : 'max';
        pauseKey.setAttribute('aria-pressed', String(paused));
        keepSetting(kSpeedSetting, speed > 0 ? String(speed) : 'max');
      },
      toggleFullScreen: function() {
        if (document.fullscreenElement) document.exitFullscreen();
        else if (stage.requestFullscreen) stage.requestFullscreen();
      },
      texts: function(joined) {
        later(function() { if (m === current) showWords(joined === '' ? [] : joined.split('\n')); });
      },
      control: function(which) {
        // Out of the program's key handler first: the page stops this program to go elsewhere.
        setTimeout(function() { if (m === current) playerControl(which); }, 0);
      },
      // The place's screen is in the canvas: its small picture, for the contents, copied now,
      // while the canvas holds it.
      placeShown: function() {
        if (m !== current) return;
        var shot = thumbnail();
        later(function() {
          if (m !== current || !place) return;
          place.shot = shot;
          place.thumb = '';
        });
      },
      place: function(info) {
        later(function() {
          if (m !== current) return;
          if (version === null) checkKeptVersion(info.version, info.wait);
          placeReached(info);
          continueIfWanted();
        });
      },
      // What a player's control did, over the picture (picture.js).
      notice: function(line) {
        if (m === current) notice(line);
      },
      ended: function(code) {
        later(function() { if (m === current) programEnded(code); });
      }
    },
    onAbort: function(what) {
      if (m !== current) return;
      if (state.state === 'loading') return notLoaded('its program could not be started');
      state.state = 'ended';
      status.textContent = 'ROTAVEX stopped: ' + what;
    }
  };
  // The program has ended with `code`.
  function programEnded(code) {
    arrival = null;
    state.exitCode = code;
    state.state = 'ended';
    body.dataset.exitCode = code;
    // A refused option: Start again opens the page without it.
    var refused = code === 2 ? refusedOption(state.output) : -1;
    if (refused >= 0) again = state.again = addressWithout(refused);
    // The end is said in plain words, on the bar and on the text screen under what the
    // program wrote, and the page leaves full screen so that it is seen with the button
    // that starts again.
    var end = ending(code);
    status.textContent = end[0];
    text.textContent += (text.textContent ? '\n' : '') + end.join(' ') + '\n';
    showWords(text.textContent.split('\n'));
    if (document.fullscreenElement) document.exitFullscreen();
    full.textContent = 'Start again';
    full.title = 'Reload the page';
    started = false;
  }
  if (instantiate) m.instantiateWasm = instantiate;
  return m;
}

// The served page loads the script and the program beside it, named by their contents
// (rotavex-<hash>.js and .wasm), so that they are always of one build. Opened from a file it
// cannot (browsers load no WebAssembly from file addresses), so it says what to do instead.
window.rotavexStart = function(script, program) {
  if (single) {
    start();
    return;
  }
  if (location.protocol === 'file:') {
    state.state = 'file';
    status.textContent = 'This page needs a web server.';
    text.textContent = 'Opened from a file, this page cannot load its program.\n\n' +
      'Open rotavex.html instead (in the same folder): it holds the whole program and ' +
      'starts from a file.\nOr serve this folder with a web server ' +
      '(scripts/serve_web.sh) and open its address.\n';
    showWords(text.textContent.split('\n'));
    return;
  }
  state.files = [script, program];
  // The head's part of the loader (load.js) asked for both with the page's first bytes. The
  // page sees every way they can fail: not there, not arriving, damaged, or the program not of
  // the script's build (a LinkError).
  var load = window.rotavexFiles;
  function programFailed(e) {
    console.warn(program + ': ' + e);
    notLoaded(e instanceof WebAssembly.CompileError ? 'its program arrived damaged' :
              e instanceof WebAssembly.LinkError ? 'its program is not of the same build as its script' :
              'its program did not arrive');
  }
  load.compiled.then(function(module) {
    compiled = module;
    // Kept for opening with no network later (sw.js). Registered once the program is here, so
    // that the worker's copy of it comes from the browser's cache, not down the network again.
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol))
      navigator.serviceWorker.register('sw.js').catch(function() {});
  }, programFailed);
  // Each instance (the first, and one for each place gone to) is made from the program
  // compiled once (a program that did not compile is said above).
  instantiate = function(imports, done) {
    load.compiled.then(function(module) {
      WebAssembly.instantiate(module, imports).then(function(instance) { done(instance, module); },
                                                    programFailed);
    }, function() {});
    return {};
  };
  load.loaded.then(start, function() { notLoaded('its script did not arrive'); });
};

// The served page starts as soon as its script's parts have run, within this same script: a
// script of its own after this one would wait for the page's first layout and paint. The head
// named the files (load.js). rotavex.html starts after its program's script, which follows.
if (!single) rotavexStart(window.rotavexFiles.script, window.rotavexFiles.program);

// rotavex.html served by a web server, with the folder's sw.js beside it, is kept for opening
// with no network as the split page is: once the worker is ready the page puts itself into
// the cache the worker answers it from (sw.js). Opened from a file it needs none and registers
// none.
if (single && 'serviceWorker' in navigator && window.caches && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', function() {
    var self = new URL(location.href);
    self.search = self.hash = '';
    navigator.serviceWorker.register('sw.js')
      .then(function() { return navigator.serviceWorker.ready; })
      .then(function() { return caches.open('rotavex.html'); })
      .then(function(cache) { return cache.add(self.href); })
      .catch(function() {});
  });
}

