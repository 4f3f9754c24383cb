// The page's elements, its buttons (which never take the keyboard) and the full-screen button,
// which becomes "Start again" or "Try again" once the program has ended or failed to load.
// The first part of the page's script; web/page_parts.cmake joins the parts.

var single = @ROTAVEX_PAGE_SINGLE@;   // this is rotavex.html, with the program inside
var body = document.body;
var screen = document.getElementById('screen');
var text = document.getElementById('text');
var status = document.getElementById('status');
var stage = document.getElementById('stage');
var canvas = document.getElementById('canvas');
var words = document.getElementById('words');
var said = document.getElementById('said');

// The page's buttons never take the keyboard: keys stay with the program.
function button(id, action) {
  var b = document.getElementById(id);
  b.addEventListener('mousedown', function(e) { e.preventDefault(); });
  b.addEventListener('click', function() {
    action(b);
    canvas.focus({preventScroll: true});
  });
  return b;
}
var started = true;
var opened = location.href;  // the page's address as opened (places change the one shown)
var again = null;   // the address "Start again" opens; null: this one
var full = button('full', function() {
  if (!started) {
    if (again !== null) location.assign(again);
    else if (location.href !== opened) location.assign(opened);
    else location.reload();
  }
  else if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen();
});

