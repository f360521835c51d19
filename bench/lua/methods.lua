local Account = {}
Account.__index = Account
function Account.new() return setmetatable({ balance = 0, deposits = 0 }, Account) end
function Account:deposit(amount)
   self.balance = self.balance + amount
   self.deposits = self.deposits + 1
end
local function methods(count)
   local a = Account.new()
   for i = 0, count - 1 do
      a:deposit(i % 10 - 4.5)
   end
   return string.format("%g %d", a.balance, a.deposits)
end
print("methods " .. methods(1000000))
