procedure Update(const Value: Integer);
begin
  Value := Value + 1;
  Print(IntToStr(Value));
end;

begin
  Update(1);
end.
