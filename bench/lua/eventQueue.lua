-- An event queue ordered by time, then posting order: what the twins of the
-- engine's scheduled events run on.
local events = { now = 0 }
local queue, size, sequence = {}, 0, 0
local function less(a, b) return a.time < b.time or (a.time == b.time and a.seq < b.seq) end
function events.post(delay, fn, arg)
   sequence = sequence + 1
   size = size + 1
   local e = { time = events.now + delay, seq = sequence, fn = fn, arg = arg }
   local i = size
   queue[i] = e
   while i > 1 do
      local p = i // 2
      if less(queue[i], queue[p]) then queue[i], queue[p] = queue[p], queue[i]; i = p else break end
   end
end
local function pop()
   local top = queue[1]
   queue[1] = queue[size]
   queue[size] = nil
   size = size - 1
   local i = 1
   while true do
      local l, r, m = i * 2, i * 2 + 1, i
      if l <= size and less(queue[l], queue[m]) then m = l end
      if r <= size and less(queue[r], queue[m]) then m = r end
      if m == i then break end
      queue[i], queue[m] = queue[m], queue[i]
      i = m
   end
   return top
end
-- Runs the events until none is left.
function events.run()
   while size > 0 do
      local e = pop()
      events.now = e.time
      e.fn(e.arg)
   end
end
return events
