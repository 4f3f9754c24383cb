// The strip of keys for a touch screen (or the Keys button): each key pressed as the keyboard's
// would be, the arrows repeating while held; the player's keys on it are those of kPlayerKeys.

// Each key of the strip is pressed as the keyboard's key would be: the same key event goes to
// the program's key handler, which turns it into the PC's codes. The arrows repeat while held,
// as the PC's typematic repeat did (after half a second, 10.9 times a second).
var kTypematicDelayMs = 500, kTypematicMs = 1000 / 10.9;
var hint;
// Slower and Faster are the player's Ctrl+F11 and Ctrl+F12, Pause its Pause key.
function press(b, repeat) {
  document.dispatchEvent(new KeyboardEvent('keydown', {
    key: b.dataset.key, code: b.dataset.code, ctrlKey: b.dataset.ctrl !== undefined,
    altKey: b.dataset.alt !== undefined, repeat: repeat,
    bubbles: true, cancelable: true }));
}
// The strip's player keys press the keys the table gives their controls, and their tips (and
// those of the bar's Back and Contents) name them: "{slower}" in a tip is the key of Slower
// ("Ctrl+F11").
Array.prototype.forEach.call(document.querySelectorAll('#keys button[title], #bar button.player'), function(b) {
  b.title = b.title.replace(/\{([a-z]+)\}/g, function(all, control) {
    var k = playerKeyFor(control);
    return k ? k.label : all;
  });
  var k = b.dataset.control && playerKeyFor(b.dataset.control);
  if (!k) return;
  b.dataset.key = b.dataset.code = k.key;
  if (/ctrl/.test(k.with[0])) b.dataset.ctrl = '';
  if (/alt/.test(k.with[0])) b.dataset.alt = '';
});
var pauseKey = document.getElementById('key-pause');
Array.prototype.forEach.call(document.querySelectorAll('#keys button[data-key]'), function(b) {
  var repeats = b.dataset.repeat !== undefined;
  var shown = 0, delay = 0, every = 0;
  function release() {
    clearTimeout(delay);
    clearInterval(every);
    delay = every = 0;
  }
  b.addEventListener('pointerdown', function(e) {
    e.preventDefault();
    release();
    press(b, false);
    b.classList.add('down');
    clearTimeout(shown);
    shown = setTimeout(function() { b.classList.remove('down'); }, 150);
    if (!repeats) return;
    b.setPointerCapture(e.pointerId);
    delay = setTimeout(function() {
      press(b, true);
      every = setInterval(function() { press(b, true); }, kTypematicMs);
    }, kTypematicDelayMs);
  });
  if (repeats)
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(name) {
      b.addEventListener(name, release);
    });
  b.addEventListener('contextmenu', function(e) { e.preventDefault(); });
});
var showKeys = button('show-keys', function() { setStrip(!body.classList.contains('keys-on')); });
// The bar's hint: the keys the essay reads, or the strip; on a first visit (nothing kept yet),
// with no strip, also the keys of the contents and of Back, as the window's first run says
// over the title. Back and Contents are on the bar while the strip, which has its own, is not
// shown.
function setStrip(on) {
  body.classList.toggle('keys-on', on);
  showKeys.setAttribute('aria-pressed', String(on));
  var contentsKey = playerKeyFor('contents'), backKey = playerKeyFor('back');
  hint = on ? 'Tap the keys of the strip, or type.' :
         firstVisit && contentsKey && backKey ?
           'Type Enter, letters, Space, arrows. ' + contentsKey.label + ' opens the contents; ' +
           backKey.label + ' goes back a screen.' :
           'Type Enter, letters, Space, arrows.';
  if (state.state === 'running') status.textContent = hint;
}
setStrip(matchMedia('(pointer: coarse)').matches);

