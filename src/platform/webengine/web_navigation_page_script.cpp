/*
 * Supplies the JavaScript that scrolls a web page and finds and marks text in it, as one string
 * for the caller to inject. A search takes two steps: requestText joins the rendered text nodes
 * into one string and keeps it under a fresh id, then highlight receives match ranges as offsets
 * into that string. Before wrapping, highlight removes the old marks, collects the text again and
 * gives up if it differs from the snapshot, since the offsets would then point at other
 * characters. setCurrent only restyles existing marks. After clearSearch both calls answer false
 * until requestText runs again.
 */
#include "platform/webengine/web_navigation_page_script.h"

namespace quillmere {

namespace {

// The match colours are those of the PDF viewer's search, opaque, with dark text on them.
const char kScript[] = R"JS(
(function () {
  'use strict';
  if (window.__quillmereNavigation) return;

  var MARK_ATTRIBUTE = 'data-quillmere-match';
  var MATCH_STYLE = 'background-color: rgb(255, 235, 59) !important; color: rgb(0, 0, 0) !important;';
  var CURRENT_STYLE = 'background-color: rgb(255, 152, 0) !important; color: rgb(0, 0, 0) !important;';
  var MARK_BASE = 'margin: 0 !important; padding: 0 !important; border: 0 !important; ' +
                  'border-radius: 2px !important; box-shadow: none !important; ';
  var SKIPPED = { SCRIPT: 1, STYLE: 1, NOSCRIPT: 1, TEMPLATE: 1, TEXTAREA: 1, SELECT: 1, IFRAME: 1,
                  OBJECT: 1, CANVAS: 1, VIDEO: 1, AUDIO: 1, HEAD: 1, TITLE: 1 };

  var nextId = Math.floor(Math.random() * 1000000000);
  var snapshot = null;   // { id, text }
  var marks = [];        // per match: its mark elements
  var current = -1;

  function blockOf(element, cache) {
    var at = element;
    while (at && at !== document.body && at !== document.documentElement) {
      var known = cache.get(at);
      if (known !== undefined) return known;
      var display = getComputedStyle(at).display;
      if (display.indexOf('inline') !== 0 && display !== 'contents') break;
      at = at.parentElement;
    }
    cache.set(element, at);
    return at;
  }

  // The text a reader sees, in document order: text nodes of rendered elements, a line break
  // between blocks and at each <br>. Line ends inside collapsible white space read as spaces,
  // so that offsets stay those of the nodes.
  function collect() {
    var root = document.body || document.documentElement;
    var parts = [], nodes = [], length = 0, lastBlock = null, pendingBreak = false;
    if (!root) return { text: '', nodes: nodes };
    var blocks = new Map();
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
      acceptNode: function (node) {
        if (node.nodeType !== 1) return NodeFilter.FILTER_ACCEPT;
        if (SKIPPED[node.nodeName.toUpperCase()]) return NodeFilter.FILTER_REJECT;
        if (getComputedStyle(node).display === 'none') return NodeFilter.FILTER_REJECT;
        return NodeFilter.FILTER_ACCEPT;
      }
    });
    var node;
    while ((node = walker.nextNode())) {
      if (node.nodeType === 1) {
        if (node.nodeName.toUpperCase() === 'BR') pendingBreak = true;
        continue;
      }
      var data = node.data;
      var parent = node.parentElement;
      if (!data || !parent) continue;
      var style = getComputedStyle(parent);
      if (style.visibility !== 'visible') continue;
      if (style.whiteSpace.indexOf('pre') !== 0 && style.whiteSpace !== 'break-spaces')
        data = data.replace(/[\n\r\t]/g, ' ');
      var block = blockOf(parent, blocks);
      if (length > 0 && (pendingBreak || block !== lastBlock)) {
        parts.push('\n');
        length += 1;
      }
      pendingBreak = false;
      lastBlock = block;
      nodes.push({ node: node, start: length });
      parts.push(data);
      length += data.length;
    }
    return { text: parts.join(''), nodes: nodes };
  }

  function visibleStart(nodes) {
    var range = document.createRange();
    for (var i = 0; i < nodes.length; ++i) {
      range.selectNodeContents(nodes[i].node);
      var rect = range.getBoundingClientRect();
      if (rect.height > 0 && rect.bottom > 0) return nodes[i].start;
    }
    return 0;
  }

  function unwrap() {
    var found = document.querySelectorAll('mark[' + MARK_ATTRIBUTE + ']');
    var parents = new Set();
    for (var i = 0; i < found.length; ++i) {
      var mark = found[i];
      var parent = mark.parentNode;
      if (!parent) continue;
      while (mark.firstChild) parent.insertBefore(mark.firstChild, mark);
      parent.removeChild(mark);
      parents.add(parent);
    }
    parents.forEach(function (parent) { parent.normalize(); });
    marks = [];
    current = -1;
  }

  function wrap(nodes, ranges) {
    var result = ranges.map(function () { return []; });
    var first = 0;
    for (var n = 0; n < nodes.length && first < ranges.length; ++n) {
      var start = nodes[n].start, end = start + nodes[n].node.data.length;
      while (first < ranges.length && ranges[first][1] <= start) ++first;
      var pieces = [];
      for (var m = first; m < ranges.length && ranges[m][0] < end; ++m) {
        var from = Math.max(ranges[m][0], start) - start, to = Math.min(ranges[m][1], end) - start;
        if (to > from) pieces.push([from, to, m]);
      }
      // From the end backwards: each split leaves the earlier offsets in the same node.
      for (var p = pieces.length - 1; p >= 0; --p) {
        var range = document.createRange();
        range.setStart(nodes[n].node, pieces[p][0]);
        range.setEnd(nodes[n].node, pieces[p][1]);
        var mark = document.createElement('mark');
        mark.setAttribute(MARK_ATTRIBUTE, String(pieces[p][2]));
        mark.style.cssText = MARK_BASE + MATCH_STYLE;
        range.surroundContents(mark);
        result[pieces[p][2]].unshift(mark);
      }
    }
    return result;
  }

  function show(index, scroll) {
    if (current >= 0 && marks[current])
      marks[current].forEach(function (mark) { mark.style.cssText = MARK_BASE + MATCH_STYLE; });
    current = index >= 0 && index < marks.length ? index : -1;
    if (current < 0 || !marks[current].length) return false;
    marks[current].forEach(function (mark) { mark.style.cssText = MARK_BASE + CURRENT_STYLE; });
    if (scroll) marks[current][0].scrollIntoView({ block: 'center', inline: 'nearest' });
    return true;
  }

  // The element that scrolls the page: the document, unless it does not scroll and a box in
  // the middle of the view does (pages that scroll a panel of their own).
  function scroller() {
    var page = document.scrollingElement || document.documentElement;
    if (page.scrollHeight > page.clientHeight + 1) return page;
    var at = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
    while (at && at !== page) {
      var overflow = getComputedStyle(at).overflowY;
      if ((overflow === 'auto' || overflow === 'scroll') && at.scrollHeight > at.clientHeight + 1) return at;
      at = at.parentElement;
    }
    return page;
  }

  function viewHeight(element) {
    return element === (document.scrollingElement || document.documentElement) ? window.innerHeight
                                                                               : element.clientHeight;
  }

  window.__quillmereNavigation = Object.freeze({
    scrollToEdge: function (bottom) {
      var element = scroller();
      element.scrollTop = bottom ? element.scrollHeight : 0;
      return true;
    },
    scrollPage: function (direction) {
      var element = scroller();
      element.scrollTop += (direction < 0 ? -1 : 1) * Math.max(1, Math.round(viewHeight(element) * 0.9));
      return true;
    },
    requestText: function () {
      var collected = collect();
      nextId = (nextId + 1) % 2147483647;
      snapshot = { id: nextId, text: collected.text };
      return { id: snapshot.id, text: snapshot.text, visibleStart: visibleStart(collected.nodes) };
    },
    clearSearch: function () {
      unwrap();
      snapshot = null;
      return true;
    },
    highlight: function (id, ranges, index, scroll) {
      if (!snapshot || snapshot.id !== id) return false;
      unwrap();
      var collected = collect();
      if (collected.text !== snapshot.text) return false;
      marks = wrap(collected.nodes, ranges);
      show(index, scroll);
      return true;
    },
    setCurrent: function (id, index, scroll) {
      if (!snapshot || snapshot.id !== id) return false;
      return show(index, scroll);
    }
  });
})();
)JS";

} // namespace

// Ranges have to arrive in ascending order and apart from each other, because wrap moves through
// nodes and ranges in a single forward pass. A match may span several nodes and then gets one mark
// in each. Two adjacent paragraphs holding "ab" and "cd" are collected as ab, a line break, cd,
// with the nodes starting at 0 and 3; the range [1, 4] is cut into [1, 2] of the first node and
// [0, 1] of the second, and both marks belong to the same match. The line break itself lies in no
// node and is never marked.
QString webNavigationPageScript()
{
    // Evaluating the text twice in one document is harmless: the guard at its top returns when the
    // object exists, so the snapshot and marks survive. That state lives in the closure and is
    // lost with the document; ids start at a random number, so an id kept from an earlier page is
    // unlikely to match one given out by the next. They wrap below 2147483647 and so fit a signed
    // 32-bit integer. scrollPage moves nine tenths of the view, 720 pixels for a height of 800,
    // which leaves some lines in sight for the reader.
    return QString::fromUtf8(kScript);
}

} // namespace quillmere
