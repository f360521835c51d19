local function floatLoop(count)
   local x = 0.0
   for i = 0, count - 1 do
      x = x * 0.5 + i * 0.25
   end
   return x
end
print("floatLoop " .. floatLoop(4000000))
