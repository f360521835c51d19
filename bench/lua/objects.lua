local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({ total = 0, calls = 0 }, Counter) end
function Counter:add(n)
   self.total = self.total + n
   self.calls = self.calls + 1
end
local function objects(count)
   local c = Counter.new()
   for i = 0, count - 1 do
      c:add(i % 100)
   end
   return c.total .. " " .. c.calls
end
print("objects " .. objects(1000000))
